// Run by CTest with a time limit (see host/CMakeLists.txt): a settings file of 1 MiB holding empty
// objects, read through its command. A reader whose time grows with the square of the number of
// objects takes half a minute here; a linear one a few milliseconds.
#include <gtest/gtest.h>

#include <string>

#include "../config_commands.hpp"

namespace brindlework {
namespace {

class StoreReadTime : public test_support::ConfigCommands {
 protected:
  StoreReadTime() : ConfigCommands("brindlework-store-time") {}
};

TEST_F(StoreReadTime, AMebibyteOfEmptyObjectsReadsQuickly) {
  // {"objects":[{},{},...]} just under the settings file's 1 MiB bound; the unknown key is ignored.
  std::string text = "{\"objects\":[{}";
  while (text.size() + 5 < (1u << 20)) text += ",{}";
  text += "]}";
  test_support::write_file(folder() / "app-settings.json", text);

  Reply reply = call("read_app_settings");
  EXPECT_EQ(reply.outcome, Reply::Outcome::Resolved) << reply.body;
}

}  // namespace
}  // namespace brindlework
