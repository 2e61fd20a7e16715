/*
 * Checks label_without_mnemonic: a single underscore marker is dropped and a doubled one becomes
 * one underscore. A trailing parenthesised marker goes with its half-width or full-width brackets
 * and any space before it, while a leading one keeps its brackets.
 */
#include "lib/mnemonic_label.hpp"

#include <gtest/gtest.h>

namespace brindlework {
namespace {

TEST(MnemonicLabel, PlainTextOfAButtonLabel) {
  const std::pair<const char*, const char*> cases[] = {
      {"_Save", "Save"},      {"Save _As", "Save As"}, {"保存(_S)", "保存"},        {"キャンセル (_C)", "キャンセル"},
      {"打开（_O）", "打开"}, {"a__b", "a_b"},         {"(_S) later", "(S) later"}, {"Open", "Open"},
  };
  for (const auto& [label, text] : cases) EXPECT_EQ(label_without_mnemonic(label), text) << label;
}

}  // namespace
}  // namespace brindlework
