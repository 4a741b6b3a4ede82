// The texture table: exact-name lookups, load-once, the 750-entry limit, the
// FAILED retry rule, the purge and the directory preload.
#include <fstream>

#include "SpriteDeviceFixture.h"

using SpriteTableTest = SpriteDeviceTest;

// The second LoadTexture finds the name in the table and reads nothing, so the count stays at 1
// and the log holds a single load line. The "(1 loaded)" part is the table count after that load.
TEST_F(SpriteTableTest, SameNameLoadsOnceAndAnotherSpellingIsASecondEntry) {
  WriteSolidPng("red.png", 4, 2, 0xFFFF0000);
  sprites->LoadTexture("", "red.png");
  sprites->LoadTexture("", "red.png");
  EXPECT_EQ(sprites->GetTextureCount(), 1u);
  EXPECT_EQ(CountOf(LogText(), "Loading image: 'red.png' ... OK (1 loaded) (32 bit)"), 1);

  Texture* red = sprites->GetTexture("red.png");
  ASSERT_NE(red, nullptr);
  int w = 0, h = 0;
  CSpriteManager::GetTextureSize(red, &w, &h);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 2);
  // w and h still hold 4 and 2 from the call above, so the zeros show that a null texture writes a
  // 0 x 0 size instead of leaving the outputs alone.
  CSpriteManager::GetTextureSize(nullptr, &w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);

  // Directory and file are joined as given; the same file by another path is another entry.
  sprites->LoadTexture(".\\", "red.png");
  // The joined string is the key. An empty directory gives "red.png" and ".\\" gives ".\\red.png",
  // so one file on disk fills entries 0 and 1 with separate textures.
  EXPECT_EQ(sprites->GetTextureCount(), 2u);
  EXPECT_STREQ(sprites->GetTextureName(1), ".\\red.png");
  EXPECT_NE(sprites->GetTexture(".\\red.png"), red);
  EXPECT_EQ(sprites->GetTexture("red.png"), red);
  // Names are case-sensitive.
  EXPECT_EQ(sprites->GetTexture("RED.png"), nullptr);
  // GetTexture loads a name it doesn't find, so the null above also depends on the file lookup
  // telling case apart. The failed attempt leaves no entry behind.
  EXPECT_EQ(sprites->GetTextureCount(), 2u);
}

// A failure is not remembered: each lookup tries the file again and logs again, so two rounds over
// two names give two FAILED lines per name. A file that exists but doesn't decode is handled like
// one that is absent.
TEST_F(SpriteTableTest, MissingOrCorruptImageLogsFailedOnEveryLookup) {
  { std::ofstream("broken.png", std::ios::binary) << "not an image at all"; }
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(sprites->GetTexture("absent.png"), nullptr);
    EXPECT_EQ(sprites->GetTexture("broken.png"), nullptr);
  }
  // Failed loads take no slot, so bad names can't use up the table.
  EXPECT_EQ(sprites->GetTextureCount(), 0u);
  std::string log = LogText();
  EXPECT_EQ(CountOf(log, "Loading image: 'absent.png' ... FAILED"), 2);
  EXPECT_EQ(CountOf(log, "Loading image: 'broken.png' ... FAILED"), 2);

  // Once the file is there the next lookup loads it.
  WriteSolidPng("absent.png", 1, 1, 0xFF00FF00);
  EXPECT_NE(sprites->GetTexture("absent.png"), nullptr);
  EXPECT_EQ(sprites->GetTextureCount(), 1u);
}

TEST_F(SpriteTableTest, The751stFileIsRefusedAndDeleteAllTexturesStartsAgain) {
  WriteSolidPng("t.png", 1, 1, 0xFFFFFFFF);
  std::filesystem::create_directory("many");
  // The bound is inclusive: this makes t0 to t750, which is 751 files. The next loop loads t0 to
  // t749 and leaves t750 as the one file too many.
  for (int i = 0; i <= 750; ++i) std::filesystem::copy_file("t.png", "many/t" + std::to_string(i) + ".png");
  for (int i = 0; i < 750; ++i) sprites->LoadTexture("many\\", ("t" + std::to_string(i) + ".png").c_str());
  EXPECT_EQ(sprites->GetTextureCount(), 750u);
  // Filling the last slot is not an overflow. The message belongs to the attempt after it, when
  // 750 entries are already held.
  EXPECT_EQ(CountOf(LogText(), "Overflow error: maximum textures count"), 0);

  // The file exists and is a valid image, so only the full table can make this lookup return null.
  EXPECT_EQ(sprites->GetTexture("many\\t750.png"), nullptr);
  EXPECT_EQ(sprites->GetTextureCount(), 750u);
  EXPECT_EQ(CountOf(LogText(), "Overflow error: maximum textures count"), 1);
  // Loaded names are still found while the table is full.
  EXPECT_NE(sprites->GetTexture("many\\t749.png"), nullptr);

  sprites->DeleteAllTextures();
  EXPECT_EQ(sprites->GetTextureCount(), 0u);
  EXPECT_EQ(CountOf(LogText(), "CSpriteManager::DeleteAllTextures()"), 1);
  EXPECT_NE(sprites->GetTexture("many\\t3.png"), nullptr);
  EXPECT_EQ(sprites->GetTextureCount(), 1u);
  // The first load of t3 was the fourth, so its line said "(4 loaded)". Only the reload after the
  // purge can match "(1 loaded)", which shows that the count restarted and the file was read
  // again.
  EXPECT_EQ(CountOf(LogText(), "Loading image: 'many\\t3.png' ... OK (1 loaded) (32 bit)"), 1);
}

// The name is 300 + 4 = 304 characters long. The refusal looks like any failed load to the caller:
// a null texture, no new entry and one FAILED line.
TEST_F(SpriteTableTest, NamesTooLongForTheTableAreRefused) {
  std::string name(300, 'n');
  name += ".png";
  EXPECT_EQ(sprites->GetTexture(name.c_str()), nullptr);
  EXPECT_EQ(sprites->GetTextureCount(), 0u);
  EXPECT_EQ(CountOf(LogText(), "... FAILED"), 1);
}

TEST_F(SpriteTableTest, SixteenBitBackBufferLoadsFourBitsPerChannelUntilForce32) {
  PresentParameters pp;
  pp.backBufferWidth = kScreenW;
  pp.backBufferHeight = kScreenH;
  pp.backBufferFormat = FMT_R5G6B5;
  // The pixel format is chosen when an image is loaded, so the back buffer has to change before
  // the first lookup. A device that keeps 32 bits can't show the 16-bit case, hence the skip
  // below.
  ASSERT_TRUE(Succeeded(device->Reset(pp)));
  SurfaceDesc desc;
  device->GetBackBufferDesc(&desc);
  if (desc.format == FMT_X8R8G8B8) GTEST_SKIP() << "the device keeps a 32-bit back buffer";

  WriteSolidPng("a.png", 2, 2, 0xFF123456);
  ASSERT_NE(sprites->GetTexture("a.png"), nullptr);
  EXPECT_EQ(sprites->GetTexture("a.png")->Format(), FMT_A4R4G4B4);
  EXPECT_EQ(CountOf(LogText(), "Loading image: 'a.png' ... OK (1 loaded) (16 bit)"), 1);
  sprites->force32 = 1;
  // A second file is needed because a.png is already in the table and would come back in the
  // format it was loaded with. force32 affects later loads only.
  WriteSolidPng("b.png", 2, 2, 0xFF123456);
  ASSERT_NE(sprites->GetTexture("b.png"), nullptr);
  EXPECT_EQ(sprites->GetTexture("b.png")->Format(), FMT_A8R8G8B8);
  EXPECT_EQ(CountOf(LogText(), "Loading image: 'b.png' ... OK (2 loaded) (32 bit)"), 1);
}

namespace {

// Minimal uncompressed writers for the two formats the image service only reads.
void WriteTga(const std::string& path) {
  unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 32, 0x28};
  unsigned char pixel[4] = {0, 0, 255, 255};  // B, G, R, A
  // Binary mode matters: text mode on some platforms rewrites newline bytes and would shift
  // everything after them.
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(header), sizeof(header));
  out.write(reinterpret_cast<const char*>(pixel), sizeof(pixel));
}

void WriteBmp(const std::string& path) {
  // The rows below hold 14, 20, 20 and 4 bytes, 58 together. The array is written whole through
  // sizeof, so an edit must keep that length.
  unsigned char file[58] = {
      'B', 'M', 58, 0, 0,    0,    0, 0, 0,    0,    54, 0, 0, 0,  // file header
      40,  0,   0,  0, 1,    0,    0, 0, 1,    0,    0,  0, 1, 0, 24, 0, 0, 0, 0, 0,
      4,   0,   0,  0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0,  // info header
      255, 0,   0,  0};  // one blue pixel, row padded to 4 bytes
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file), sizeof(file));
}

}  // namespace

TEST_F(SpriteTableTest, PreloadImagesLoadsOneFilePerCallInPatternOrder) {
  std::filesystem::create_directories("Bitmaps/Common");
  WriteSolidPng("Bitmaps/Common/b.png", 1, 1, 0xFFFF0000);
  // a.png is written after b.png but expected before it below, so the order can't come from the
  // order of creation.
  WriteSolidPng("Bitmaps/Common/a.png", 1, 1, 0xFFFF0000);
  Image jpeg(2, 2);
  ASSERT_TRUE(jpeg.SaveJpeg("Bitmaps/Common/c.jpg"));
  WriteTga("Bitmaps/Common/d.tga");
  WriteBmp("Bitmaps/Common/e.bmp");
  // No image pattern matches this file. Had it been picked up, the call count would differ or a
  // FAILED line would appear.
  dir.Write("Bitmaps/Common/notes.txt", "not an image");

  // Mode 1 starts the list and loads its first file, mode 2 carries on from there. Only the low
  // byte of the result says whether a file was handled, so it is masked before the test.
  EXPECT_EQ(sprites->PreloadImages("Bitmaps\\Common\\", 1) & 0xFF, 1);
  int calls = 1;
  while (sprites->PreloadImages("Bitmaps\\Common\\", 2) & 0xFF) ++calls;
  // One mode 1 call and four mode 2 calls return nonzero, one for each image. The next mode 2 call
  // returns zero and ends the loop without being counted.
  EXPECT_EQ(calls, 5);
  ASSERT_EQ(sprites->GetTextureCount(), 5u);
  const char* expected[] = {"Bitmaps\\Common\\a.png", "Bitmaps\\Common\\b.png", "Bitmaps\\Common\\c.jpg",
                            "Bitmaps\\Common\\d.tga", "Bitmaps\\Common\\e.bmp"};
  for (uint32_t i = 0; i < 5; ++i) EXPECT_STREQ(sprites->GetTextureName(i), expected[i]);
  EXPECT_EQ(CountOf(LogText(), "FAILED"), 0);

  // No Brightness setting: the current brightness is written back.
  EXPECT_STREQ(GetSettingText("VIDEO", "Brightness"), "0.500000");

  // A stored brightness is applied on the next call; mode 1 starts the list again.
  ASSERT_TRUE(WriteSetting("VIDEO", "Brightness", "0.75"));
  EXPECT_EQ(sprites->PreloadImages("Bitmaps\\Common\\", 1) & 0xFF, 1);
  EXPECT_FLOAT_EQ(sprites->GetBrightness(), 0.75f);
  EXPECT_EQ(sprites->GetTextureCount(), 5u);  // a.png was already there
}
