// Feeds arbitrary bytes to the zip reader as an archive held in memory and reads every entry under
// a small limit: any crash, hang, leak or undefined behaviour is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "zip/zip_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace brindlework::zip;
  auto reader = ZipReader::open_bytes(std::string(reinterpret_cast<const char*>(data), size), {.max_entries = 64});
  if (!reader) return 0;
  for (const EntryInfo& entry : reader->entries()) {
    (void)reader->check_entry(entry);
    (void)reader->find(entry.name);
    (void)reader->read(entry, 1 << 20);
  }
  return 0;
}
