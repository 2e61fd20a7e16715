// libFuzzer target: a command call's request body through the bridge's argument reading and every
// kind of argument a command takes (text, integer, flag, any value, text list, optional text and the
// store records), as the command table reads them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "commands/presets/user_presets.hpp"
#include "commands/settings/app_settings.hpp"
#include "lib/app_state.hpp"
#include "lib/command_call.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  nlohmann::json arguments;
  if (auto refused = brindlework::parse_call_arguments("write_app_settings", body, arguments)) return 0;

  static brindlework::AppState state({});
  const brindlework::Invocation invocation{"fuzzed_command", std::move(arguments)};
  auto read_each = [&](auto&& read) {
    brindlework::CommandCall call(invocation, state);
    read(call);
    if (call.failed()) (void)call.rejection();
  };
  read_each([](auto& call) { (void)call.text("path"); });
  read_each([](auto& call) { (void)call.integer("session"); });
  read_each([](auto& call) { (void)call.boolean("replaceExisting"); });
  read_each([](auto& call) {
    if (auto value = call.any("project")) (void)brindlework::encode_json(*value);
  });
  read_each([](auto& call) { (void)call.text_list("names"); });
  read_each([](auto& call) { (void)call.optional_text("orientation"); });
  read_each([](auto& call) {
    (void)call.template record<brindlework::AppSettings>("settings", brindlework::app_settings_from_json);
  });
  read_each([](auto& call) {
    (void)call.template record<brindlework::UserPresets>("presets", brindlework::user_presets_from_json);
  });
  return 0;
}
