// libFuzzer target for the recording reader: every input is read as a file as
// it stands (nearly always refused by its checksum), and once more sealed with
// the checksum it lacks, so the header and the events behind it are read too.
// What is accepted must write back to the very same bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/Recording.h"
#include "tests/fuzz/FuzzScratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Recording recording;
  char error[512];
  (void)DecodeRecording(data, size, "1.0.0", &recording, error, sizeof error);

  std::vector<uint8_t> sealed(data, data + size);
  const uint64_t check = RecordingChecksum(data, size);
  for (int i = 0; i < 8; ++i) sealed.push_back(static_cast<uint8_t>(check >> (8 * i)));
  if (!DecodeRecording(sealed.data(), sealed.size(), nullptr, &recording, error, sizeof error)) {
    FUZZ_CHECK(error[0] != '\0' && recording.events.empty());
    return 0;
  }
  FUZZ_CHECK(recording.FrameCount() <= recording.events.size());
  FUZZ_CHECK(EncodeRecording(recording) == sealed);
  return 0;
}
