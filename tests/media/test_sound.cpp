// The sound manager and the audio layer under it, on SDL's dummy audio driver.
// Every test works in a fresh directory of its own holding small .wav and .ogg
// files written at run time (WAV by hand, Ogg through libvorbisenc).
#include <gtest/gtest.h>
#include <unistd.h>
#include <vorbis/vorbisenc.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/Random.h"
#include "media/COggManager.h"
#include "platform/Audio.h"

namespace {

// Exercises the sound manager from script parsing to mixer volume by giving it files synthesised
// on the spot. The helpers build sine tones and wrap them as WAV or Ogg, and the fixture makes a
// temporary directory the current one, so the relative names of scripts, sounds and log all
// resolve there. A typical test writes its ini files, calls InitSound, turns a name or path into a
// table index, plays that index and then asks the Audio functions what the channel is doing.
// Scripts must exist before InitSound, which parses them. Current directory, audio device and
// random generator belong to the whole process, so the tests have to run one after another.
constexpr float kPi2 = 6.2831853f;

// The length is truncated to whole samples: 3 seconds at 11025 Hz give 33075. The peak of 8000 is
// about a quarter of the 16-bit range, so the cast cannot overflow.
std::vector<int16_t> Tone(float seconds, int rate, float hz) {
  std::vector<int16_t> pcm(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < pcm.size(); ++i) {
    pcm[i] = static_cast<int16_t>(8000.0f * std::sin(kPi2 * hz * static_cast<float>(i) / rate));
  }
  return pcm;
}

// Low byte first whatever the host's byte order, as RIFF requires: 16 becomes 10 00 00 00 in hex.
void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// 16-bit mono PCM WAV.
void WriteWav(const std::string& path, float seconds, int rate = 11025, float hz = 440.0f) {
  const std::vector<int16_t> pcm = Tone(seconds, rate, hz);
  const uint32_t dataSize = static_cast<uint32_t>(pcm.size() * 2);
  std::string b = "RIFF";
  // RIFF counts what follows its first 8 bytes: 4 for "WAVE", 24 for the format chunk with its
  // header, 8 for the data header, then the samples. Three seconds at 11025 Hz give 66150 data
  // bytes, so 66186 here.
  Put32(b, 36 + dataSize);
  b += "WAVEfmt ";
  // Length of the format fields that follow, from the PCM tag to the bits per sample; adding a
  // field means changing this and the 36 above.
  Put32(b, 16);
  Put16(b, 1);  // PCM
  Put16(b, 1);  // mono
  Put32(b, static_cast<uint32_t>(rate));
  // Bytes per second: one channel of two-byte samples. The next two fields, bytes per sample frame
  // and bits per sample, must agree with it.
  Put32(b, static_cast<uint32_t>(rate * 2));
  Put16(b, 2);
  Put16(b, 16);
  b += "data";
  Put32(b, dataSize);
  // The cast to unsigned keeps the bit pattern, so negative samples are stored in two's
  // complement: -1 becomes FF FF.
  for (int16_t s : pcm) Put16(b, static_cast<uint16_t>(s));
  WriteBytes(path, b);
}

// Mono Ogg Vorbis through libvorbisenc.
void WriteOgg(const std::string& path, float seconds, int rate = 22050, float hz = 330.0f) {
  const std::vector<int16_t> pcm = Tone(seconds, rate, hz);
  vorbis_info vi;
  vorbis_info_init(&vi);
  // ASSERT_EQ leaves a function by a plain return, which is why this helper returns void. It ends
  // only the helper; the calling test carries on with the failure recorded.
  ASSERT_EQ(vorbis_encode_init_vbr(&vi, 1, rate, 0.1f), 0);
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  // The serial number tells apart the logical streams within one Ogg file. There is a single
  // stream in each file here, so a fixed value will do.
  ogg_stream_init(&os, 7);
  std::string bytes;
  ogg_page og;
  ogg_packet op;
  // Pageout hands over a page once libogg has gathered enough data for one, while flush forces out
  // whatever is left. The page points into the stream's own buffers, so its bytes are copied
  // before the stream is used again.
  auto flushPages = [&](bool force) {
    while ((force ? ogg_stream_flush(&os, &og) : ogg_stream_pageout(&os, &og)) != 0) {
      bytes.append(reinterpret_cast<const char*>(og.header), static_cast<size_t>(og.header_len));
      bytes.append(reinterpret_cast<const char*>(og.body), static_cast<size_t>(og.body_len));
    }
  };
  // A Vorbis decoder needs these three packets first and in this order. The forced flush after
  // them makes the audio start on a fresh page, as the Ogg mapping for Vorbis demands.
  ogg_packet header, headerComm, headerCode;
  vorbis_analysis_headerout(&vd, &vc, &header, &headerComm, &headerCode);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &headerComm);
  ogg_stream_packetin(&os, &headerCode);
  flushPages(true);
  constexpr size_t kBlock = 1024;
  for (size_t at = 0; at <= pcm.size(); at += kBlock) {
    const size_t n = std::min(kBlock, pcm.size() - at);
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      // libvorbis takes floats from -1 to 1, one array per channel; the tone's peak of 8000
      // becomes about 0.24.
      for (size_t i = 0; i < n; ++i) buffer[0][i] = pcm[at + i] / 32768.0f;
    }
    vorbis_analysis_wrote(&vd, static_cast<int>(n));  // 0 marks the end
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      // The packet argument is null because the finished packets come out of the bitrate manager
      // instead: addblock puts the block in and flushpacket takes the packets out.
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      while (vorbis_bitrate_flushpacket(&vd, &op) == 1) {
        ogg_stream_packetin(&os, &op);
        flushPages(false);
      }
    }
    if (n == 0) break;
  }
  flushPages(true);
  // Taken down in the reverse of the order of setup: the block and the analysis state refer to the
  // info structure, so that one goes last.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  WriteBytes(path, bytes);
}

// A file that does not exist reads as an empty string, so a search of a log that was never written
// counts zero instead of failing.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The search resumes one character after each hit, so overlapping matches would count separately.
int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Multiplies before dividing, so the integer division loses only the final fraction. With a
// maximum of 128, 75 gives 96 and 37 gives 47.
int Mixer(int volume0to100) {
  return volume0to100 * AudioMixerMaxVolume() / 100;
}

// Gives each test its own directory, sound files and manager. The manager is created but not
// started, which leaves a test free to write config.ini and sound.ini before it calls InitSound.
class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kelvaran_sound_XXXXXX";
    // mkdtemp replaces the X characters in place, so the template has to be a writable array and
    // not a pointer to a literal.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    // Has to be read before the change of directory, since TearDown returns to it.
    oldDir_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    std::filesystem::create_directory("Sound");
    std::filesystem::create_directory("Music");
    WriteWav("Sound/a.wav", 3.0f, 11025, 440.0f);
    WriteWav("Sound/b.wav", 3.0f, 11025, 550.0f);
    WriteWav("Sound/c.wav", 3.0f, 11025, 660.0f);
    WriteOgg("Sound/d.ogg", 3.0f);
    WriteOgg("Music/theme.ogg", 4.0f);
    manager_ = std::make_unique<COggManager>();
  }

  void TearDown() override {
    // Freed while the test directory is still current, because the manager logs this call to a
    // file found by relative path. A test may already have freed it, so a second call has to be
    // harmless.
    manager_->FreeMusicManager();
    std::filesystem::current_path(oldDir_);
    // The overload with an error code does not throw, so a failed clean-up cannot turn into a test
    // failure.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  void WriteSoundIni(const std::string& text) { WriteBytes("sound.ini", text); }
  std::string Log() const { return ReadText("applog.htm"); }

  COggManager& m() { return *manager_; }
  // The index is used unchecked; a lookup that may return -1 needs a check before its result comes
  // here.
  const char* Name(int index) { return m().sounds[index].name; }

  std::filesystem::path dir_, oldDir_;
  std::unique_ptr<COggManager> manager_;
};

TEST_F(SoundTest, InitReadsVolumesFromConfigAndEventsFromSoundIni) {
  WriteBytes("config.ini", "[OPTIONS]\nMusicVolume=0.300000\nSfxVolume=0.600000\n");
  // Paths in scripts use backslashes although the files were created with forward slashes; the
  // records keep the backslash form. The second event has no volume key, which is what the
  // expected 1.0 below rests on.
  WriteSoundIni("[shot]\nfile0=Sound\\a.wav\nvolume=0.5\n[boom]\nfile0=Sound\\b.wav\n");
  EXPECT_EQ(m().InitSound(), 1);
  EXPECT_TRUE(AudioIsOpen());
  EXPECT_FLOAT_EQ(m().GetMusicVolume(), 0.3f);
  EXPECT_FLOAT_EQ(m().GetSfxVolume(), 0.6f);
  ASSERT_EQ(m().eventCount, 2u);
  EXPECT_STREQ(m().events[0].name, "shot");
  EXPECT_FLOAT_EQ(m().events[0].volume, 0.5f);
  EXPECT_FLOAT_EQ(m().events[1].volume, 1.0f);
  EXPECT_EQ(CountOf(Log(), "Loading sound events script: 2 events parsed"), 1);
}

TEST_F(SoundTest, VolumesFromAHandEditedConfigAreHeldToTheSlidersRange) {
  WriteBytes("config.ini", "[OPTIONS]\nMusicVolume=7\nSfxVolume=-0.5\n");
  EXPECT_EQ(m().InitSound(), 1);
  EXPECT_FLOAT_EQ(m().GetMusicVolume(), 1.0f);
  EXPECT_FLOAT_EQ(m().GetSfxVolume(), 0.0f);
}

TEST_F(SoundTest, InitWithoutConfigKeepsDefaultVolumes) {
  // The file and its section exist but hold neither volume key, so the defaults of 0.8 and 0.75
  // must survive. There is no sound.ini either, which counts as zero events and not as a failed
  // start.
  WriteBytes("config.ini", "[OPTIONS]\nBrightness=0.5\n");
  EXPECT_EQ(m().InitSound(), 1);
  EXPECT_FLOAT_EQ(m().GetMusicVolume(), 0.8f);
  EXPECT_FLOAT_EQ(m().GetSfxVolume(), 0.75f);
  EXPECT_EQ(m().eventCount, 0u);
  EXPECT_EQ(CountOf(Log(), "Loading sound events script: 0 events parsed"), 1);
}

TEST_F(SoundTest, EventFilesEndAtFirstMissingKey) {
  // Numbering jumps from file0 to file2, so reading stops at file1 and b.wav is never seen; the
  // final count of one loaded sound confirms it.
  WriteSoundIni("[gap]\nfile0=Sound\\a.wav\nfile2=Sound\\b.wav\n");
  m().InitSound();
  ASSERT_EQ(m().eventCount, 1u);
  EXPECT_EQ(m().events[0].fileCount, 1);
  for (int i = 0; i < 20; ++i) {
    const int index = m().FindSoundEvent("gap");
    ASSERT_GE(index, 0);
    EXPECT_STREQ(Name(index), "Sound\\a.wav");
  }
  EXPECT_EQ(m().soundCount, 1u);
}

TEST_F(SoundTest, ThreeFilesAreEachPickedAndOneFileSkipsTheGenerator) {
  WriteSoundIni(
      "[three]\nfile0=Sound\\a.wav\nfile1=Sound\\b.wav\nfile2=Sound\\d.ogg\n"
      "[single]\nfile0=Sound\\c.wav\n");
  m().InitSound();
  // A fixed seed makes the run repeatable. Over 200 draws from three files, the chance of missing
  // one would be vanishingly small.
  SeedRandom(12345);
  std::set<std::string> picked;
  for (int i = 0; i < 200; ++i) {
    const int index = m().FindSoundEvent("three");
    ASSERT_GE(index, 0);
    picked.insert(Name(index));
  }
  EXPECT_EQ(picked, (std::set<std::string>{"Sound\\a.wav", "Sound\\b.wav", "Sound\\d.ogg"}));
  EXPECT_EQ(m().soundCount, 4u);  // every event's files were loaded at the start

  // Notes the first number after seeding with 99, then seeds again and looks up the one-file
  // event. If that lookup drew a number, the next one would no longer match.
  SeedRandom(99);
  const int expected = NextRandom();
  SeedRandom(99);
  EXPECT_STREQ(Name(m().FindSoundEvent("single")), "Sound\\c.wav");
  EXPECT_EQ(NextRandom(), expected);
}

TEST_F(SoundTest, EventsSharingAFileShareOneRecordWithTheLastEventsVolume) {
  WriteSoundIni("[quiet]\nfile0=Sound\\a.wav\nvolume=0.5\n[loud]\nfile0=Sound\\a.wav\nvolume=0.9\n");
  m().InitSound();
  const int quiet = m().FindSoundEvent("quiet");
  ASSERT_GE(quiet, 0);
  // The lookup itself writes the event's volume into the shared record: 0.5 here although "loud"
  // comes later in the script, then 0.9 once "loud" is looked up. A caller must therefore play the
  // index before looking up another event on the same file.
  EXPECT_FLOAT_EQ(m().sounds[quiet].volume, 0.5f);
  EXPECT_EQ(m().FindSoundEvent("loud"), quiet);
  EXPECT_EQ(m().soundCount, 1u);
  EXPECT_FLOAT_EQ(m().sounds[quiet].volume, 0.9f);
  // A direct lookup by file keeps whatever volume the last event gave.
  EXPECT_EQ(m().GetSample("Sound\\a.wav"), quiet);
  EXPECT_FLOAT_EQ(m().sounds[quiet].volume, 0.9f);
}

TEST_F(SoundTest, LastEventOfAGivenNameWinsAndUnknownEventsWarn) {
  m().InitSound();
  // The event table is filled by hand after InitSound, which would otherwise replace it with what
  // it parsed.
  m().eventCount = 2;
  snprintf(m().events[0].name, kSoundNameSize, "hit");
  snprintf(m().events[0].files[0], kSoundNameSize, "Sound\\a.wav");
  m().events[0].fileCount = 1;
  snprintf(m().events[1].name, kSoundNameSize, "hit");
  snprintf(m().events[1].files[0], kSoundNameSize, "Sound\\b.wav");
  m().events[1].fileCount = 1;
  EXPECT_STREQ(Name(m().FindSoundEvent("hit")), "Sound\\b.wav");
  EXPECT_EQ(m().FindSoundEvent("Hit"), -1);  // names compare case-sensitively
  EXPECT_EQ(m().FindSoundEvent("nosuch"), -1);
  // Both entries are called "hit". Emptying the last one must give -1 and a warning, not a fall
  // back to the first entry and its a.wav.
  m().events[1].fileCount = 0;
  EXPECT_EQ(m().FindSoundEvent("hit"), -1);  // the last match has no files
  const std::string log = Log();
  // The "<" that follows the name in the log pins down where the name ends, so a longer name
  // cannot match by accident.
  EXPECT_EQ(CountOf(log, "Warning: couldn't find sound event - Hit<"), 1);
  EXPECT_EQ(CountOf(log, "Warning: couldn't find sound event - nosuch<"), 1);
  EXPECT_EQ(CountOf(log, "Warning: couldn't find sound event - hit<"), 1);
}

TEST_F(SoundTest, OverlongSoundIniIsCutTo100EventsAnd59CharacterNames) {
  std::string ini;
  const std::string longFile = "Sound\\" + std::string(70, 'f') + ".wav";
  for (int i = 0; i < 120; ++i) {
    ini += "[ev" + std::to_string(i) + "]\nfile0=Sound\\a.wav\n";
  }
  const std::string longName(70, 'n');
  // The overlong section goes in front, so it takes slot 0 and ev0 to ev98 fill slots 1 to 99; the
  // other 21 of the 121 sections are dropped. Its file path of 80 characters is cut to 59: the
  // folder and 53 of the 70 letters.
  ini = "[" + longName + "]\nfile0=" + longFile + "\nvolume=0.25\n" + ini;
  WriteSoundIni(ini);
  m().InitSound();
  EXPECT_EQ(m().eventCount, 100u);
  EXPECT_STREQ(m().events[99].name, "ev98");
  EXPECT_EQ(std::string(m().events[0].name), longName.substr(0, 59));
  EXPECT_EQ(std::string(m().events[0].files[0]), longFile.substr(0, 59));
  EXPECT_FLOAT_EQ(m().events[0].volume, 0.25f);  // keys read under the full section name
  EXPECT_EQ(CountOf(Log(), "Loading sound events script: 100 events parsed"), 1);
}

// The record keeps the path cut to its field; asking again must find it, not load a copy.
TEST_F(SoundTest, AnOverlongPathIsLoadedOnceUnderItsCutName) {
  const std::string base(70, 'q');
  WriteWav("Sound/" + base + ".wav", 0.1f);
  const std::string path = "Sound\\" + base + ".wav";
  m().InitSound();
  const int index = m().GetSample(path.c_str());
  ASSERT_EQ(index, 0);
  // The 80-character path loses its last 21 characters, the extension among them. The file still
  // opens and the log still shows the whole path, so the cut affects only the stored name that
  // later lookups are compared with.
  EXPECT_EQ(std::string(Name(index)), path.substr(0, 59));
  EXPECT_EQ(m().GetSample(path.c_str()), index);
  EXPECT_EQ(m().soundCount, 1u);
  EXPECT_EQ(CountOf(Log(), "Loading sound: '" + path + "' ... OK"), 1);
}

TEST_F(SoundTest, The101stDistinctFileIsRefusedAndLoadedFilesStillPlay) {
  std::filesystem::create_directory("Many");
  for (int i = 0; i < 101; ++i) {
    char name[32];
    snprintf(name, sizeof name, "Many/t%03d.wav", i);
    // The first file lasts 3 seconds so that it is still sounding when its playbacks are counted;
    // the rest are kept tiny to save time.
    WriteWav(name, i == 0 ? 3.0f : 0.02f);
  }
  m().InitSound();
  m().LoadSoundDirectory("Many\\");
  EXPECT_EQ(m().soundCount, 100u);
  EXPECT_STREQ(Name(99), "Many\\t099.wav");
  EXPECT_EQ(m().GetSample("Many\\t100.wav"), -1);
  EXPECT_EQ(m().GetSample("Many\\t050.wav"), 50);  // an existing record is still found
  // One warning comes from the directory load reaching t100 and one from the direct request for
  // it. Finding t050 adds none, as the search for an existing record comes before the limit.
  EXPECT_EQ(CountOf(Log(), "WARNING: COggManager::LoadMusicFile(): too many sound files"), 2);
  EXPECT_EQ(m().PlaySound(0, 0, 1.0f), 1);
  EXPECT_EQ(AudioSamplePlayingCount(m().sounds[0].sample), 1);
}

TEST_F(SoundTest, LoadSoundDirectoryTakesOggThenWav) {
  std::filesystem::create_directory("Pre");
  WriteWav("Pre/a.wav", 0.05f);
  WriteOgg("Pre/b.ogg", 0.2f);
  WriteOgg("Pre/c.ogg", 0.2f);
  WriteBytes("Pre/notes.txt", "not a sound");
  m().InitSound();
  m().LoadSoundDirectory("Pre\\");
  ASSERT_EQ(m().soundCount, 3u);
  // By name alone a.wav would lead; it comes last because the .ogg files are gone through first.
  // The text file is skipped, and Ogg files loaded this way become samples, not streams.
  EXPECT_STREQ(Name(0), "Pre\\b.ogg");
  EXPECT_STREQ(Name(1), "Pre\\c.ogg");
  EXPECT_STREQ(Name(2), "Pre\\a.wav");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(m().sounds[i].kind, SOUND_SAMPLE);
  EXPECT_EQ(CountOf(Log(), "Loading sound: 'Pre\\b.ogg' ... OK"), 1);
}

TEST_F(SoundTest, BadFilesLogFailedEveryTimeAndPlayNothing) {
  WriteBytes("Sound/empty.wav", "");
  WriteBytes("Sound/junk.wav", "RIFF\x10\0\0\0WAVEjunkjunkjunk");
  // Starts with the Ogg page marker but holds no valid page, so a look at the first four bytes is
  // not enough to reject it.
  WriteBytes("Sound/junk.ogg", std::string("OggS") + std::string(200, '\x5a'));
  WriteBytes("Sound/text.ogg", "hello");
  m().InitSound();
  const char* bad[] = {"Sound\\missing.wav", "Sound\\empty.wav", "Sound\\junk.wav", "Sound\\junk.ogg",
                       "Sound\\text.ogg"};
  for (const char* path : bad) {
    SCOPED_TRACE(path);
    EXPECT_EQ(m().GetSample(path), -1);
    EXPECT_EQ(m().GetStream(path), -1);
    // One line from GetSample and one from GetStream: a failure is not remembered, so each request
    // tries the file again.
    EXPECT_EQ(CountOf(Log(), std::string("Loading sound: '") + path + "' ... FAILED"), 2);
  }
  EXPECT_EQ(m().soundCount, 0u);
  // A failed lookup can be passed straight on, since PlaySound answers -1 with 0.
  EXPECT_EQ(m().PlaySound(m().GetSample("Sound\\missing.wav"), 0, 1.0f), 0);
}

TEST_F(SoundTest, PlaySoundRefusesIndicesOutsideTheTable) {
  m().InitSound();
  EXPECT_EQ(m().PlaySound(-1, 0, 1.0f), 0);
  EXPECT_EQ(m().PlaySound(0, 1, 1.0f), 0);  // nothing loaded yet
  const int a = m().GetSample("Sound\\a.wav");
  ASSERT_EQ(a, 0);
  EXPECT_EQ(m().PlaySound(-1, 0, 1.0f), 0);
  // With one sound loaded, 1 is the first index out of range: the limit is the number of loaded
  // sounds, not the size of the table.
  EXPECT_EQ(m().PlaySound(1, 0, 1.0f), 0);
  EXPECT_EQ(m().PlaySound(1000, 0, 1.0f), 0);
  EXPECT_EQ(AudioSamplePlayingCount(m().sounds[a].sample), 0);
  EXPECT_FALSE(AudioChannelIsPlaying(AudioSampleLastChannel(m().sounds[a].sample)));
}

TEST_F(SoundTest, AtMostFivePlaybacksOfOneSample) {
  m().InitSound();
  const int a = m().GetSample("Sound\\a.wav");
  ASSERT_GE(a, 0);
  const AudioSample sample = m().sounds[a].sample;
  for (int i = 1; i <= 7; ++i) {
    EXPECT_EQ(m().PlaySound(a, 0, 1.0f), 1);
    // The counts run 1, 2, 3, 4, 5, 5, 5. The sixth and seventh plays still succeed, because they
    // take over a playback instead of being refused.
    EXPECT_EQ(AudioSamplePlayingCount(sample), std::min(i, kAudioMaxPlaybacks));
  }
  // Other samples have playbacks of their own.
  const int b = m().GetSample("Sound\\b.wav");
  m().PlaySound(b, 0, 1.0f);
  EXPECT_EQ(AudioSamplePlayingCount(m().sounds[b].sample), 1);
  EXPECT_EQ(AudioSamplePlayingCount(sample), kAudioMaxPlaybacks);
}

TEST_F(SoundTest, ABusySampleHandsOutItsOldestPlayback) {
  // Works on the audio layer without the manager, so the test has to open and close the device
  // itself.
  ASSERT_TRUE(AudioOpen(kSoundFrequency));
  const AudioSample sample = AudioSampleLoad("Sound\\a.wav");
  ASSERT_NE(sample, 0u);
  std::vector<AudioChannel> channels;
  for (int i = 0; i < kAudioMaxPlaybacks; ++i) {
    const AudioChannel channel = AudioSampleGetChannel(sample);
    AudioChannelPlay(channel, false);
    channels.push_back(channel);
  }
  EXPECT_EQ(std::set<AudioChannel>(channels.begin(), channels.end()).size(), 5u);
  // Restart the first one, so the second becomes the oldest.
  AudioChannelPlay(channels[0], true);
  const AudioChannel reused = AudioSampleGetChannel(sample);
  EXPECT_EQ(reused, channels[1]);
  EXPECT_FALSE(AudioChannelIsPlaying(reused));
  // Asking for a channel when all five are busy stops the oldest at once, before anything new is
  // played on it, which leaves four.
  EXPECT_EQ(AudioSamplePlayingCount(sample), 4);
  // Playing an already playing channel without restart leaves it alone.
  AudioChannelPlay(channels[0], false);
  EXPECT_EQ(AudioSampleLastChannel(sample), channels[0]);
  // Channel 2 is still playing, so this call neither restarts it nor makes it the latest; channel
  // 0 keeps that place from its restart.
  AudioChannelPlay(channels[2], false);
  EXPECT_EQ(AudioSampleLastChannel(sample), channels[0]);
  AudioSampleFree(sample);
  // A freed sample hands out no channel, and its channels fall silent even though one was playing.
  EXPECT_EQ(AudioSampleGetChannel(sample), 0u);
  EXPECT_FALSE(AudioChannelIsPlaying(channels[0]));
  AudioClose();
}

TEST_F(SoundTest, SampleVolumeIsRecordTimesSfxTimesFactorTruncated) {
  m().InitSound();
  struct Case {
    float record, sfx, factor;
    // The product times 100, held within 0 to 100 and truncated: 0.5 x 0.75 x 1.0 gives 37.5, so
    // 37. A record volume of 2.0 would give 200 and ends at 100, and -1.0 ends at 0. 1e30 fits no
    // int, so the limit has to be applied before the conversion.
    int expected;  // 0..100
  } cases[] = {
      {1.0f, 0.75f, 1.0f, 75}, {0.5f, 0.75f, 1.0f, 37}, {1.0f, 0.75f, 0.5f, 37}, {1.0f, 0.333f, 1.0f, 33},
      {2.0f, 1.0f, 1.0f, 100}, {1.0f, 1.0f, -1.0f, 0},  {1.0f, 0.0f, 1.0f, 0},   {1.0f, 1.0f, 1e30f, 100},
  };
  const int a = m().GetSample("Sound\\a.wav");
  ASSERT_GE(a, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    m().sounds[a].volume = c.record;
    m().SetSfxVolume(c.sfx);
    // Clears the playback of the previous case; without it the eight cases would pass the limit of
    // five playbacks.
    m().StopAllSounds();
    ASSERT_EQ(m().PlaySound(a, 0, c.factor), 1);
    const AudioChannel channel = AudioSampleLastChannel(m().sounds[a].sample);
    EXPECT_TRUE(AudioChannelIsPlaying(channel));
    EXPECT_EQ(AudioChannelMixerVolume(channel), Mixer(c.expected));
  }
}

TEST_F(SoundTest, SfxVolumeAppliesFromTheNextPlay) {
  m().InitSound();
  const int a = m().GetSample("Sound\\a.wav");
  const AudioSample sample = m().sounds[a].sample;
  m().PlaySound(a, 0, 1.0f);
  const AudioChannel first = AudioSampleLastChannel(sample);
  EXPECT_EQ(AudioChannelMixerVolume(first), Mixer(75));
  EXPECT_EQ(m().SetSfxVolume(0.5f), 1);
  EXPECT_FLOAT_EQ(m().GetSfxVolume(), 0.5f);
  EXPECT_EQ(AudioChannelMixerVolume(first), Mixer(75));
  m().PlaySound(a, 0, 1.0f);
  const AudioChannel second = AudioSampleLastChannel(sample);
  // The first playback is still running, so the second gets a channel of its own, and the old and
  // new volumes can be compared side by side.
  EXPECT_NE(second, first);
  EXPECT_EQ(AudioChannelMixerVolume(second), Mixer(50));
  EXPECT_EQ(AudioChannelMixerVolume(first), Mixer(75));
}

TEST_F(SoundTest, MusicVolumeChangesAPlayingStreamAtOnce) {
  m().InitSound();
  const int music = m().GetStream("Music\\theme.ogg");
  ASSERT_GE(music, 0);
  EXPECT_EQ(m().sounds[music].kind, SOUND_STREAM);
  EXPECT_EQ(m().GetStream("Music\\theme.ogg"), music);
  // Were the factor of 0.1 applied, the music would play at 8 instead of the default 80 checked
  // below.
  EXPECT_EQ(m().PlaySound(music, 1, 0.1f), 1);  // the factor applies to samples only
  const AudioChannel channel = AudioStreamChannel(m().sounds[music].stream);
  EXPECT_TRUE(AudioChannelIsPlaying(channel));
  EXPECT_EQ(AudioMusicMixerVolume(), Mixer(80));
  EXPECT_EQ(m().SetMusicVolume(0.5f), 1);
  EXPECT_EQ(AudioMusicMixerVolume(), Mixer(50));
  EXPECT_EQ(AudioChannelMixerVolume(channel), Mixer(50));
  EXPECT_FLOAT_EQ(m().GetMusicVolume(), 0.5f);
  EXPECT_TRUE(AudioChannelIsPlaying(channel));
}

TEST_F(SoundTest, StopAllSoundsStopsSamplesAndMusic) {
  m().InitSound();
  const int music = m().GetStream("Music\\theme.ogg");
  const int a = m().GetSample("Sound\\a.wav");
  const int d = m().GetSample("Sound\\d.ogg");
  ASSERT_GE(music, 0);
  ASSERT_GE(d, 0);
  m().PlaySound(music, 1, 1.0f);
  // Looped playbacks never end by themselves, so their silence afterwards can only come from
  // StopAllSounds.
  m().PlaySound(a, 1, 1.0f);
  m().PlaySound(a, 0, 1.0f);
  m().PlaySound(d, 0, 1.0f);
  EXPECT_EQ(AudioSamplePlayingCount(m().sounds[a].sample), 2);
  EXPECT_EQ(AudioSamplePlayingCount(m().sounds[d].sample), 1);
  EXPECT_EQ(m().StopAllSounds(), 1);
  EXPECT_EQ(AudioSamplePlayingCount(m().sounds[a].sample), 0);
  EXPECT_EQ(AudioSamplePlayingCount(m().sounds[d].sample), 0);
  EXPECT_FALSE(AudioChannelIsPlaying(AudioStreamChannel(m().sounds[music].stream)));
}

TEST_F(SoundTest, OnlyLoopOneRepeats) {
  WriteWav("Sound/blip.wav", 0.05f);
  m().InitSound();
  const int blip = m().GetSample("Sound\\blip.wav");
  ASSERT_GE(blip, 0);
  const AudioSample sample = m().sounds[blip].sample;
  m().PlaySound(blip, 1, 1.0f);
  m().PlaySound(blip, 2, 1.0f);  // anything but 1 plays once
  m().PlaySound(blip, 0, 1.0f);
  EXPECT_EQ(AudioSamplePlayingCount(sample), 3);
  // The dummy driver mixes in real time; the looped playback outlives its 50 ms.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Polls for the two single playbacks to end instead of sleeping a fixed time; the deadline keeps
  // a stuck mixer from hanging the run.
  while (AudioSamplePlayingCount(sample) > 1 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Another 200 ms is four times the length of the sound, so a playback that did not really loop
  // would have ended by now.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(AudioSamplePlayingCount(sample), 1);
}

TEST_F(SoundTest, FreeMusicManagerReleasesEverything) {
  m().InitSound();
  const int a = m().GetSample("Sound\\a.wav");
  const int music = m().GetStream("Music\\theme.ogg");
  m().PlaySound(a, 1, 1.0f);
  m().PlaySound(music, 1, 1.0f);
  // The handle is copied out first, so the check after the release does not depend on what the
  // record then holds.
  const AudioSample sample = m().sounds[a].sample;
  EXPECT_EQ(m().FreeMusicManager(), 0);
  EXPECT_FALSE(AudioIsOpen());
  EXPECT_EQ(AudioSamplePlayingCount(sample), 0);
  EXPECT_EQ(m().PlaySound(a, 0, 1.0f), 0);
  EXPECT_EQ(CountOf(Log(), "COggManager::FreeMusicManager()"), 1);
}

// Without an output device the game runs silent and nothing ends the process.
TEST_F(SoundTest, NoDeviceRunsSilent) {
  const char* oldDriver = getenv("SDL_AUDIODRIVER");
  // Copied because setenv may invalidate the pointer that getenv returned.
  const std::string saved = oldDriver ? oldDriver : "";
  setenv("SDL_AUDIODRIVER", "kelvaran_no_such_driver", 1);
  WriteSoundIni("[shot]\nfile0=Sound\\a.wav\n");
  // Uses the global manager, which the fixture does not release, so the test has to call
  // FreeMusicManager on it itself.
  COggManager& manager = g_OggManager;
  EXPECT_EQ(manager.InitSound(), 1);
  // Put back straight after the start, before any check, since the environment is shared with the
  // tests that follow. A variable that was not set is removed again rather than left empty.
  if (oldDriver) {
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  } else {
    unsetenv("SDL_AUDIODRIVER");
  }
  EXPECT_FALSE(AudioIsOpen());
  EXPECT_EQ(manager.eventCount, 1u);
  // The script is still parsed without a device, so the event is known; the lookup gives -1
  // because its file could not be loaded.
  EXPECT_EQ(manager.FindSoundEvent("shot"), -1);
  EXPECT_EQ(manager.GetStream("Music\\theme.ogg"), -1);
  manager.LoadSoundDirectory("Sound\\");
  EXPECT_EQ(manager.soundCount, 0u);
  EXPECT_EQ(manager.PlaySound(0, 1, 1.0f), 0);
  EXPECT_EQ(manager.StopAllSounds(), 1);
  EXPECT_EQ(manager.SetMusicVolume(0.2f), 1);
  EXPECT_EQ(manager.FreeMusicManager(), 0);
  const std::string log = Log();
  // The device's failure once, and no line for each file that could not load without it.
  EXPECT_EQ(CountOf(log, "the audio device could not start"), 1);
  EXPECT_EQ(CountOf(log, "Loading sound:"), 0);
}

}  // namespace
