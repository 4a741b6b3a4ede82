// The .X reader: the four encodings of one file load to the same model, the
// exporters' quirks read as intended, and broken or hostile files fail with
// the loader's log lines instead of reading out of bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "XFileWriter.h"
#include "media/CSkinnedMesh.h"
#include "media/XFileReader.h"

namespace {

// Goes by the string's length and not by a terminator, so the zero bytes inside the hand-built
// binary files survive the copy.
std::vector<uint8_t> Bytes(const std::string& s) {
  return std::vector<uint8_t>(s.begin(), s.end());
}

// Loads a file and turns the whole outcome into one string, so two encodings compare with a single
// equality. A failure becomes text as well, which puts the loader's own reason into the mismatch
// message; callers must therefore rule out the "load failed" prefix before they trust a match.
std::string LoadDescription(const std::string& path) {
  CSkinnedMesh model(nullptr);
  if (Failed(model.LoadXFile(path.c_str()))) return std::string("load failed: ") + model.LoadError();
  return DescribeModel(model);
}

}  // namespace

// The text fixture is parsed into an object tree and the binary files are written from that tree,
// so a difference found later comes from writing or reading an encoding and not from differing
// content. The text file's description is the reference for the other four.
TEST(XFileReader, TextBinaryAndCompressedFormsLoadToTheSameModel) {
  ScratchDir dir;
  for (const char* name : {"crate.x", "skin2.x"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> text = ReadBytes(Fixture(name));
    XFileReader reader;
    XFileObject tree;
    // Has to stop the test, since both binary files are generated from this tree.
    ASSERT_TRUE(reader.Read(text.data(), text.size(), &tree)) << reader.Error();

    // One tree written twice, with only the writer's flag changed. The 32-bit bytes are used again
    // below as the payload of the compressed binary file.
    const std::vector<uint8_t> bin32 = XBinaryWriter(false).File(tree);
    const std::vector<uint8_t> bin64 = XBinaryWriter(true).File(tree);
    WriteBytes(dir.File("a.txt.x"), text);
    WriteBytes(dir.File("a.bin.x"), bin32);
    WriteBytes(dir.File("a.bin64.x"), bin64);
    // Small blocks so that several of them, with history across blocks, are needed.
    WriteBytes(dir.File("a.tzip.x"), MsZipFile(text, "tzip", 700));
    // Compression wraps either body: tzip carries the text, bzip the binary form. The different
    // block size makes the cuts fall at other places.
    WriteBytes(dir.File("a.bzip.x"), MsZipFile(bin32, "bzip", 500));

    const std::string expected = LoadDescription(dir.File("a.txt.x"));
    // Without this check five identical failures would compare equal and the test would pass.
    ASSERT_EQ(expected.find("load failed"), std::string::npos) << expected;
    EXPECT_EQ(LoadDescription(dir.File("a.bin.x")), expected);
    EXPECT_EQ(LoadDescription(dir.File("a.bin64.x")), expected);
    EXPECT_EQ(LoadDescription(dir.File("a.tzip.x")), expected);
    EXPECT_EQ(LoadDescription(dir.File("a.bzip.x")), expected);
  }
}

TEST(XFileReader, CrateReadsFramesMeshesMaterialsAndTracks) {
  ScratchDir dir;
  CSkinnedMesh model(nullptr);
  ASSERT_EQ(model.LoadXFile(Fixture("crate.x").c_str()), S_OK) << model.LoadError();
  const ModelFrame* crate = model.FindFrame("Crate");
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->parent, model.Root());
  ASSERT_EQ(crate->meshes.size(), 1u);
  const MeshContainer& box = *crate->meshes[0];
  EXPECT_EQ(box.storedVertexCount, 24u);
  EXPECT_EQ(box.TriangleCount(), 12u);  // six quads fanned
  EXPECT_EQ(box.vertices.size(), 24u);  // one normal per face: no vertex needs splitting
  // A plain mesh holds its data once: the drawn vertices and one 16-bit index list.
  EXPECT_TRUE(box.positions.empty());
  EXPECT_TRUE(box.sourceVertex.empty());
  EXPECT_TRUE(box.indices.empty());
  EXPECT_EQ(box.indices16.size(), 36u);
  ASSERT_EQ(box.materials.size(), 2u);
  EXPECT_FLOAT_EQ(box.materials[0].diffuse.r, 0.9f);
  EXPECT_FLOAT_EQ(box.materials[0].emissive.b, 0.0f);  // written as -1.#IND00
  EXPECT_EQ(box.textureNames[0], "skins\\crate.png");  // the top-level Material found by reference
  EXPECT_EQ(box.textureNames[1], "");
  ASSERT_EQ(box.subsets.size(), 2u);
  EXPECT_EQ(box.subsets[0].indexCount, 4u * 6u);
  EXPECT_EQ(box.subsets[1].indexCount, 2u * 6u);

  const ModelFrame* lid = model.FindFrame("Lid");
  ASSERT_NE(lid, nullptr);
  EXPECT_FLOAT_EQ(lid->file.m[3][1], 1.5f);
  ASSERT_EQ(lid->meshes.size(), 1u);
  const MeshContainer& roof = *lid->meshes[0];
  // Without materials: one mid-grey material; without normals: averaged ones, pointing out.
  ASSERT_EQ(roof.materials.size(), 1u);
  EXPECT_FLOAT_EQ(roof.materials[0].diffuse.g, 0.5f);
  EXPECT_FLOAT_EQ(roof.materials[0].specular.b, 0.5f);
  EXPECT_EQ(roof.TriangleCount(), 6u);
  for (const MeshVertex& v : roof.vertices) {
    if (v.position.y > 1.0f) {
      EXPECT_NEAR(v.normal.y, 1.0f, 1e-5);
    }
  }

  EXPECT_NE(model.FindFrame("Spin"), nullptr);  // the animation set's marker frame
  ASSERT_EQ(model.Tracks().size(), 2u);
  EXPECT_EQ(model.Tracks()[0].frame, crate);
  EXPECT_EQ(model.Tracks()[0].rotationKeys.size(), 4u);
  // Stored as x, y, z, w from the file's w, x, y, z.
  EXPECT_NEAR(model.Tracks()[0].rotationKeys[1].value.w, 0.5f, 1e-6);
  EXPECT_NEAR(model.Tracks()[0].rotationKeys[1].value.y, 0.866025f, 1e-6);
  EXPECT_EQ(model.Tracks()[1].positionKeys.size(), 3u);
  EXPECT_EQ(model.Tracks()[1].scaleKeys.size(), 2u);
}

TEST(XFileReader, ExporterQuirksLoad) {
  ScratchDir dir;
  // Several roots, a mesh outside any frame, unknown templates inside and outside objects,
  // a lower-case template name, extra separators, one material index for every face,
  // a missing comma, # comments and an empty SkinWeights.
  WriteText(dir.File("q.x"), R"(xof 0303txt 0032
# comment
template Unused { <11111111-2222-3333-4444-555555555555> DWORD a; array FLOAT b[a]; [Mesh <3D82AB44-62DA-11cf-AB39-0020AF71E433>, Frame] }
EffectInstance { "shader.fx"; EffectParamString { "x"; "y"; } }
frame First { FrameTransformMatrix { 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1; } }
Frame Second {
  <3D82AB46-62DA-11cf-AB39-0020AF71E433>
  Frame Child { }
}
Mesh Loose {
  4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;;;
  1; 4; 0, 1, 2 3;;
  FVFData { 258; 1; 7; }
  MeshMaterialList { 1; 1; 0;;; Material { 0.2;0.3;0.4;1.0;; 1.0; 0;0;0;; 0;0;0;; textureFILENAME { "a.png"; } } }
  SkinWeights { "Child"; 0; ; ; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }
  VertexDuplicationIndices { 4; 4; 0, 1, 2, 3; }
}
)");
  CSkinnedMesh model(nullptr);
  ASSERT_EQ(model.LoadXFile(dir.File("q.x").c_str()), S_OK) << model.LoadError();
  const ModelFrame* root = model.Root();
  // Both top-level frames hang under the model's one root. The template and the EffectInstance
  // before them add no child, and the mesh outside any frame ends up on the root itself.
  ASSERT_EQ(root->children.size(), 2u);
  EXPECT_EQ(root->children[0]->name, "First");
  EXPECT_EQ(root->children[1]->children[0]->name, "Child");
  ASSERT_EQ(root->meshes.size(), 1u);
  const MeshContainer& loose = *root->meshes[0];
  // The face "4; 0, 1, 2 3" must still give four indices, the blank separating the last two as a
  // comma would. Fanned, that is 0,1,2 and 0,2,3.
  EXPECT_EQ(loose.TriangleCount(), 2u);
  EXPECT_EQ(loose.textureNames[0], "a.png");
  // A SkinWeights with no weights still registers its bone, but leaves the influence count at
  // zero.
  EXPECT_EQ(loose.boneNames.size(), 1u);
  EXPECT_EQ(loose.influences[0].count, 0u);
  // Root matrices are reset to identity after loading.
  EXPECT_EQ(root->local.m[3][0], 0.0f);
}

// Each case must give a failing result, an error text and the log lines; afterwards shortened
// copies of the same input go straight to the reader.
TEST(XFileReader, BrokenAndHostileFilesFailWithTheLogLines) {
  const std::string head = "xof 0302txt 0032\n";
  const std::string frames = "Frame A { Frame B { } }\n";
  // Left open on purpose: a case appends one child object and then the brace that closes the mesh.
  // Its 3 vertices and 1 face are what the appended counts agree or disagree with.
  const std::string mesh3 = "Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n";
  // The 300 opening braces are matched by 300 closing ones, so depth is the only thing wrong with
  // this input.
  std::string deep = head;
  for (int i = 0; i < 300; ++i) deep += "Frame F" + std::to_string(i) + " {\n";
  for (int i = 0; i < 300; ++i) deep += "}\n";
  std::string bin = "xof 0302bin 0032";
  // Appends 16 bits low byte first, so 10 becomes the bytes 0A 00. The dword helper below builds
  // on it with the low half first.
  auto word = [](std::string* s, uint16_t v) {
    s->push_back(char(v & 0xff));
    s->push_back(char(v >> 8));
  };
  auto dword = [&](std::string* s, uint32_t v) {
    word(s, uint16_t(v & 0xffff));
    word(s, uint16_t(v >> 16));
  };
  // The four binary cases start as copies of the same 16-byte header and differ only in the
  // records appended to them.
  std::string binList = bin, binToken = bin, binName = bin, binTruncList = bin;
  word(&binList, 1);
  dword(&binList, 4);
  binList += "Mesh";
  word(&binList, 10);
  word(&binList, 6);
  // The list announces 0x40000000 elements and one follows. At four bytes each the size is 2^32,
  // which wraps to 0 in 32 bits, so a bounds check that multiplies in 32 bits would let it
  // through.
  dword(&binList, 0x40000000u);
  dword(&binList, 3);
  word(&binToken, 99);
  word(&binName, 1);
  // A name length of 0xFFFFFFFF in front of five characters: adding it to a 32-bit position would
  // wrap round to just before that position.
  dword(&binName, 0xFFFFFFFFu);
  binName += "Frame";
  word(&binTruncList, 1);
  dword(&binTruncList, 4);
  binTruncList += "Mesh";
  word(&binTruncList, 10);
  word(&binTruncList, 7);
  // Two elements are announced and only one, four zero bytes, is present.
  dword(&binTruncList, 2);
  dword(&binTruncList, 0);
  std::string tzip = "xof 0302tzip0032";
  dword(&tzip, 100);
  word(&tzip, 50);
  // The second size matches the 10 bytes that follow, and those begin with the CK mark of a block.
  // The framing is thus in order and the failure has to come from inflating the data.
  word(&tzip, 10);
  tzip += "CKgarbage!";

  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty file", ""},
      {"not an X file", "xyz 0302txt 0032\nFrame A {}"},
      {"unsupported compression", "xof 0302cmp 0032\n"},
      {"bad float size", "xof 0302txt 0016\n"},
      {"truncated object", head + "Frame A { Frame B {"},
      {"stray closing brace", head + frames + "}"},
      {"unterminated string", head + "Material M { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"abc"},
      {"huge string", head + "TextureFilename T { \"" + std::string(5000, 'a') + "\"; }"},
      {"huge name", head + "Frame " + std::string(5000, 'a') + " { }"},
      {"deep nesting", deep},
      {"vertex count larger than the data", head + "Mesh M { 1000; 0;0;0;; 0;; }"},
      {"face count larger than the data", head + "Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 99; 3;0,1,2;; }"},
      {"face larger than the data", head + "Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 4000000000;0,1,2;; }"},
      {"vertex index out of range", head + "Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,7;; }"},
      {"negative count", head + "Mesh M { -3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }"},
      {"fractional count", head + "Mesh M { 2.5; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }"},
      {"normal index out of range", head + mesh3 + "MeshNormals { 1; 0;0;1;; 1; 3;0,0,5;; } }"},
      {"face normals of another shape", head + mesh3 + "MeshNormals { 1; 0;0;1;; 1; 4;0,0,0,0;; } }"},
      {"too few texture coordinates", head + mesh3 + "MeshTextureCoords { 2; 0;0;, 1;1;; } }"},
      {"material index out of range",
       head + mesh3 + "MeshMaterialList { 1; 1; 3;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } }"},
      {"fewer materials than announced",
       head + mesh3 + "MeshMaterialList { 2; 1; 1;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } }"},
      {"unknown material reference", head + mesh3 + "MeshMaterialList { 1; 1; 0;; {Nowhere} } }"},
      {"short material", head + mesh3 + "MeshMaterialList { 1; 1; 0;; Material { 1;1;1;; } } }"},
      {"skin weight index out of range",
       head + "Frame B {}\n" + mesh3 +
           "SkinWeights { \"B\"; 1; 9; 1.0; 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; } }"},
      {"skin weights without a matrix",
       head + "Frame B {}\n" + mesh3 + "SkinWeights { \"B\"; 1; 0; 1.0; } }"},
      {"bone of unknown frame",
       head + mesh3 + "SkinWeights { \"Nobody\"; 1; 0; 1.0; 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; } }"},
      {"short frame matrix", head + "Frame A { FrameTransformMatrix { 1,0,0,0; } }"},
      {"key type 3", head + frames +
                         "AnimationSet S { Animation { {A} AnimationKey { 3; 1; "
                         "0;16;1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;;; } } }"},
      {"key type 7",
       head + frames + "AnimationSet S { Animation { {A} AnimationKey { 7; 1; 0;3;1,1,1;;; } } }"},
      {"second key list of one type", head + frames +
                                          "AnimationSet S { Animation { {A} AnimationKey { 2; 1; "
                                          "0;3;1,1,1;;; } AnimationKey { 2; 1; 5;3;2,2,2;;; } } }"},
      {"more keys than data",
       head + frames + "AnimationSet S { Animation { {A} AnimationKey { 2; 100; 0;3;1,1,1;;; } } }"},
      {"key of the wrong size",
       head + frames + "AnimationSet S { Animation { {A} AnimationKey { 2; 1; 0;4;1,1,1,1;;; } } }"},
      {"animation of unknown frame",
       head + frames + "AnimationSet S { Animation { {Z} AnimationKey { 2; 1; 0;3;1,1,1;;; } } }"},
      {"animation without frame",
       head + frames + "AnimationSet S { Animation { AnimationKey { 2; 1; 0;3;1,1,1;;; } } }"},
      {"binary list longer than the file", binList},
      {"binary truncated float list", binTruncList},
      {"binary unknown token", binToken},
      {"binary huge name", binName},
      {"damaged compressed block", tzip},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new directory for each case keeps the log searched below free of the lines of earlier
    // cases.
    ScratchDir dir;
    WriteText(dir.File("bad.x"), c.text);
    CSkinnedMesh model(nullptr);
    // Failure codes are negative, so any of them is accepted; the cases do not fix which one.
    EXPECT_LT(model.LoadXFile(dir.File("bad.x").c_str()), 0);
    EXPECT_STRNE(model.LoadError(), "");
    // Setting SHOW_ERRORS in the environment lists each case with its message, for reading the
    // wording by eye.
    if (getenv("SHOW_ERRORS")) printf("%-40s %s\n", c.what, model.LoadError());
    const std::string log = dir.Log();
    const size_t first = log.find("failed to load Xfile");
    ASSERT_NE(first, std::string::npos) << log;
    // The search starts at the failure text, so the path has to appear at or after it and not
    // merely somewhere in the log.
    EXPECT_NE(log.find(dir.File("bad.x"), first), std::string::npos);
    // Every prefix of a broken file fails cleanly too, at whatever byte it is cut.
    for (size_t cut = 0; cut < c.text.size() && cut < 400; cut += 7) {
      // The reader and tree are new for each cut, so nothing carries over from one prefix to the
      // next. The cuts run 0, 7, 14 up to 399 at most.
      XFileReader reader;
      XFileObject tree;
      // The vector holds exactly the cut bytes, so reading past the end leaves its contents. The
      // result of Read is dropped because a prefix can be well formed: 28 bytes of the skin weight
      // cases are the 17-byte header line plus the complete "Frame B {}" line.
      const std::vector<uint8_t> part = Bytes(c.text.substr(0, cut));
      (void)reader.Read(part.data(), part.size(), &tree);
    }
  }
}

TEST(XFileReader, CompressedStreamNeedsTheHistoryOfEarlierBlocks) {
  // A text body that repeats itself compresses into back-references across blocks.
  std::string text = "xof 0302txt 0032\n";
  // Seven names in rotation give lines of 14 bytes that repeat every 98. The 200 lines make 2800
  // bytes, so at a block size of 400 several blocks are needed and later ones can refer back to
  // earlier ones.
  for (int i = 0; i < 200; ++i) text += "Frame F" + std::to_string(i % 7) + "x { }\n";
  const std::vector<uint8_t> plain = Bytes(text);
  const std::vector<uint8_t> packed = MsZipFile(plain, "tzip", 400);
  std::vector<uint8_t> out;
  char error[128];
  // The 16-byte header is stored uncompressed, so the call gets only what follows it and returns
  // the body alone. That is why the result is compared with the text from its 17th character, the
  // newline.
  ASSERT_TRUE(InflateMsZip(packed.data() + 16, packed.size() - 16, &out, error, sizeof error)) << error;
  EXPECT_EQ(std::string(out.begin(), out.end()), text.substr(16));

  std::vector<uint8_t> shortSize = packed;
  // Byte 16 is the low byte of the announced size. The whole text has 2817 bytes and the body
  // 2801, with low bytes 0x01 and 0xF1, so taking one off needs no borrow from the next byte
  // whichever of the two is announced.
  shortSize[16] = static_cast<uint8_t>(shortSize[16] - 1);  // announces one byte less than it holds
  EXPECT_FALSE(InflateMsZip(shortSize.data() + 16, shortSize.size() - 16, &out, error, sizeof error));
}
