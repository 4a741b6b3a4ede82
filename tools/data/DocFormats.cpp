// The documents of the file kinds whose readers have no key table: missions.txt,
// the height maps, .X models, sound.ini and language.ini. Their limits and words
// are the readers' own constants.
#include <cstring>
#include <string>

#include "effects/CEffect.h"
#include "foundation/CDefReader.h"
#include "game/CGame.h"
#include "landscape/CLandscape.h"
#include "media/CModelCollection.h"
#include "media/COggManager.h"
#include "media/XFileReader.h"
#include "media/XFileTokenizer.h"
#include "objects/CLaidOnGrid.h"
#include "objects/CVisualObject.h"
#include "objects/Movement.h"
#include "tools/data/DataTool.h"
#include "tools/data/DocWriter.h"

namespace {

// Level x of a world x (and likewise z).
float LevelOf(float world) {
  // Inverts the placement formula world = kLevelScale * level + kLevelOrigin, which DocMissions
  // prints. With a scale of 10 and an origin of 5, for example, world 25 would give level 2. The
  // scale must not be zero.
  return (world - kLevelOrigin) / kLevelScale;
}

// The difficulty bands, as the game derives them from the mission number.
std::string Bands() {
  std::string text;
  int first = 1;
  for (int n = 1;; ++n) {
    const int band = DifficultyForMission(n, -1);
    // Looking one mission ahead shows where a band ends. If missions 1 to 3 shared a band and 4
    // began another, n = 3 would write "Missions 1 to 3" and set first to 4. After the last band
    // next is -1, which also differs, so that band is written before the following turn breaks
    // out.
    const int next = DifficultyForMission(n + 1, -1);
    if (band < 0) break;
    if (next != band) {
      text += Format("%s %d to %d play at difficulty %d, where the hero takes %g of the damage dealt to it",
                     text.empty() ? "Missions" : "; missions", first, n, band,
                     double(DamageFactorForDifficulty(band)));
      first = n + 1;
    }
  }
  return text;
}

}  // namespace

void DocMissions(DocWriter& doc) {
  doc.Para(
      "All missions are in one file. A mission is a section: a line `LEVEL (n)`, then `{`, the lines of the "
      "mission, and a line starting with `}`. Without its `}` the game reads on into the next mission. The "
      "number of missions is the highest n; every number from 1 up needs its section. A line holds at most "
      "%d "
      "characters; words are matched exactly, capitals included.",
      kMissionLineSize - 1);
  doc.Para("%s.", Bands().c_str());
  doc.Heading(2, "Lines of a mission");
  doc.Para("The game tests each line in this order:");
  doc.Table({"line", "example", "what it does"});
  doc.Row({"`}`", "`}`", "ends the mission"});
  doc.Row(
      {"`;` in the first column", "`; the river crossing`", "a comment (a `;` after blanks is no comment)"});
  doc.Row({"`Instruction \"text\"`", "`Instruction \"Fly low.\"`",
           Format("a line of the briefing shown as the mission starts, under its title, in the player's "
                  "language (the English text is the language.ini key); at most %d per mission and %d "
                  "characters",
                  kMaxInstructions, kInstructionSize - 1)});
  doc.Row(
      {"`Landscape (columns, rows) file`", "`Landscape (40, 250) map01.bmp`",
       "makes the terrain from the height map in Levels/ (height-maps.md); the map must be that many columns "
       "wide and rows long"});
  doc.Row(
      {Format("`LandTextureN (u, v) file`, N 1 to %d", kTextureLayers), "`LandTexture1 (4.0, 4.0) grass.jpg`",
       "terrain texture layer N from Bitmaps/Game/, repeated u times across 39 columns and v times along 59 "
       "rows; layer 1 is the ground, layer 2 the detail over it"});
  doc.Row(
      {Format("`TextureLimitN height`, N 1 to %d", kHeightLimits), "`TextureLimit1 22`",
       "the height bytes (0 to 255) where the terrain's colour bands meet: below limit 1 colour 1, from 1 to "
       "2 "
       "colour 1 blending into 2, 2 to 3 colour 2, 3 to 4 blending into 3, 4 to 5 colour 3, 5 to 6 blending "
       "into 4, above 6 colour 4"});
  doc.Row({Format("`TextureColorN ARGB`, N 1 to %d", kBandColours), "`TextureColor1 FF708890`",
           "colour N of the bands, hexadecimal"});
  doc.Row({"`MusicSet file`", "`MusicSet Music\\kelvaran_01.ogg`", "the music of the mission"});
  doc.Row({"`LevelTitle ...`", "`LevelTitle \"Green Valley\"`",
           "the mission's title, shown as \"Mission 1: Green Valley\" over the briefing as the mission "
           "starts, translated like the instruction texts"});
  doc.Row(
      {"a placement", "`Tank1 (10.0, 0, 40.0) -1.5707964`", "puts an object of a class into the mission"});
  doc.EndTable();
  doc.Para(
      "Any other line is ignored. The map is made when its `Landscape` line is read, with the textures, "
      "limits and colours given so far, so these come first; they also stay in force for the missions after. "
      "Placements follow the `Landscape` line, since their heights come from the map.");
  doc.Heading(2, "Placements");
  doc.Para(
      "`Class (x, y, z) heading` places one object of the class; `Class (x, y, z)-(x2, y2, z2)` places a "
      "long "
      "strip (a road, a track) from the first point to the second. Coordinates are level units: world x = %g "
      "x + %g and world z = %g z + %g, so with a 40-column map (1000 world units across) x runs from %g to "
      "%g. z runs along the map in the direction of flight; the map ends at z = (rows x %g / %g - %g) / %g. "
      "The y is not used: the height comes from the map. The heading is the object's turn in radians, "
      "1.5707964 facing the direction of flight and -1.5707964 facing the camera; 0 when left out.",
      double(kLevelScale), double(kLevelOrigin), double(kLevelScale), double(kLevelOrigin),
      double(LevelOf(0.0f)), double(LevelOf(40 * kColumnSpacing)), 1000.0, double(kRowsPerThousand),
      double(kLevelOrigin), double(kLevelScale));
  doc.Text(
      "- The `Hero` comes first: it is the player's craft, and objects placed behind it are skipped. A "
      "mission without a Hero is not started.\n");
  doc.Text(
      "- Placements follow in rising z. Objects come into play in the order of the file as the camera "
      "reaches them, so one placed out of order waits for those before it, and one placed off the map "
      "holds back all after it.\n");
  doc.Text(
      "- The Hero and bonuses fly at the hero's height (%g), flying classes with Orientation horizontal at "
      "the flying height (%g); everything else stands on the ground.\n",
      double(kHeroHeight), double(kFlyingHeight));
  doc.Text(
      "- A class name starting with `Teleporter` is the mission's exit; flying into it wins the mission.\n");
  std::string bonuses;
  for (const BonusTypeName& b : BonusTypeNames())
    bonuses += Format("%s`%s`", bonuses.empty() ? "" : ", ", b.name);
  doc.Text(
      "- Class names starting with `Bonus` are bonuses the hero collects: %s, and any name starting with "
      "`%s`. Another name starting with Bonus is no bonus.\n\n",
      bonuses.c_str(), kBonusScorePrefix);
  doc.Para(
      "A mission is won when fewer than %g map rows are left ahead of the hero, or at its teleporter; so "
      "every mission whose map loads has an end. At most %d objects make a mission (a class with a "
      "ChildObjClass counts its children too).",
      double(kMapEndRows), kMaxLevelObjects);
  doc.Para(
      "Everything comes into sight about 134 level units before the hero reaches it (the scene reaches "
      "scene_max_dz thousand world units beyond a camera point 120 ahead of the hero), and a player shoots "
      "it from there: end a mission with something that comes at the hero, a wave of flyers placed about "
      "100 level units beyond the map's exit (five rows before its last) or 74 beyond a teleporter, so "
      "that it comes into sight a few seconds before the end. Flyers may start beyond the map's last row "
      "while the scene reaches them before the end; anything else placed there is never met. A bigboss "
      "holds the scroll once it is 350 world units inside the scene, until its last stage is destroyed: "
      "put its teleporter right behind it.");
  doc.Para(
      "To play one mission at once, start the game with `--mission N`. `kelvaran-data check data` lists "
      "lines the reader does not understand, unknown classes (with the nearest class), placements off the "
      "map "
      "or out of order, missing maps, textures and music, and missions without a hero or an end, each at its "
      "line.");
}

void DocMaps(DocWriter& doc) {
  doc.Para(
      "The terrain of a mission is a height map in Levels/, named by the mission's `Landscape` line: an "
      "8-bit palettised Windows BMP whose every pixel is the height of one point of the terrain. The size "
      "written on the `Landscape` line must be the size of the picture.");
  doc.Heading(2, "What the file must be");
  doc.Text("- A Windows BMP with the common 40-byte information header, 8 bits per pixel, not compressed.\n");
  // The reader takes the pixels from a fixed offset, hence the demand for a full palette. In a BMP
  // of this kind 14 bytes of file header, 40 of information header and 256 entries of 4 bytes put
  // the pixels at byte 1078; a palette of 16 entries would put them at 118.
  doc.Text(
      "- A full palette of 256 colours, so that the pixels start at byte %u; the palette itself is ignored "
      "(a grey ramp is the natural choice). Image editors that save a shorter palette move the pixels, and "
      "the game then reads wrong heights.\n",
      unsigned(kMapPixelOffset));
  doc.Text(
      "- Stored bottom-up, as BMPs usually are: the bottom line of the picture is the start of the map, the "
      "top line its end.\n");
  // The least number of rows is derived from kDrawnCellRows, so it moves with the drawn area. The
  // least number of columns is written into the text and does not.
  doc.Text(
      "- At least %d rows (the terrain drawn around the camera needs them) and at most %d; at least 2 "
      "columns.\n\n",
      kDrawnCellRows + 3, kMaxMapRows);
  doc.Heading(2, "Units");
  doc.Table({"in the picture", "in the world"});
  doc.Row({"one column", Format("%g world units across", double(kColumnSpacing))});
  // The spacing is a quotient that may not come out even, so it is cut to three decimals, and the
  // exact rate it comes from stands beside it.
  doc.Row({"one row", Format("%.3f world units along (%g rows per 1000)", 1000.0 / double(kRowsPerThousand),
                             double(kRowsPerThousand))});
  // The factor is spelled out in the text and tied to no constant: 255 x 1000 / 768 is 332.03,
  // shown as 332.
  doc.Row({"pixel value h, 0 to 255", "a height of h x 1000 / 768 world units (255 is 332)"});
  doc.EndTable();
  doc.Para(
      "A map 40 columns wide makes a world 1000 units across, as the shipped missions use. The heights are "
      "smoothed once when the map is made. The ground beside and beyond the map answers the height %g. The "
      "colours of the terrain come from its height bands (`TextureLimit` and `TextureColor` in "
      "missions-txt.md) and its two texture layers (`LandTexture1`, `LandTexture2`).",
      double(kOffMapHeight));
  doc.Para(
      "`kelvaran-data dump map FILE W H --at X Z` prints the heights the game reads; `kelvaran-data check "
      "data` tells at the `Landscape` line what is wrong with a map and what it must be.");
}

// The conversions follow the types of the constants: %zu for the size_t limits, %d for the int
// ones, and a cast to unsigned where %u is used. Changing the type of a limit means changing its
// conversion too.
void DocModels(DocWriter& doc) {
  // The rule looks at one position and not at the whole extension: `tank_01.x` has nine characters
  // and the eighth is the dot, while in `tank_01.png` that place holds an n.
  doc.Para(
      "Objects (classes.def `MeshFilename`) and model effects (effects.def `MeshFilename` with `.x` names) "
      "are DirectX .X files in Models/. A name is taken for a model when its second-to-last character is a "
      "dot (`tank_01.x`); at most %u models are loaded for one mission.",
      unsigned(kMaxModels));
  doc.Heading(2, "What the reader takes");
  // The four fields take four bytes each, which makes the 16: `xof `, the version, the format and
  // the float size. The blank after `txt` and `bin` is therefore part of the header.
  doc.Text(
      "- The 16-byte header `xof 0302` or `xof 0303`, then `txt `, `bin `, `tzip` or `bzip` (MSZIP "
      "compressed), then `0032` or `0064` for 32- or 64-bit floats.\n");
  doc.Text(
      "- Template declarations are skipped. At most %zu bytes after decompression, %zu data objects, %d "
      "levels of nesting and names or strings of %zu characters.\n\n",
      kMaxXFileSize, kMaxXObjects, kMaxXNesting, kMaxXStringLength);
  doc.Table({"template", "what the game does with it"});
  doc.Row({"`Frame`", "a part of the model with its own name; frames nest"});
  // With row vectors the translation stands in the last row, as numbers 13 to 15 of the 16.
  doc.Row({"`FrameTransformMatrix`", "the frame's place: 16 numbers, rows of a row-vector matrix"});
  // A fan over n corners gives n - 2 triangles, so a face of four corners becomes two.
  doc.Row(
      {"`Mesh`", "vertices and faces; a face of more than three corners is split into a fan of triangles"});
  doc.Row(
      {"`MeshNormals`", "normals per face corner; without them each vertex gets the average of its faces'"});
  doc.Row({"`MeshTextureCoords`", "one texture coordinate per vertex"});
  // The 11 numbers are four for the diffuse colour with its alpha, one for the power, and three
  // each for the specular and emissive colours.
  doc.Row({"`MeshMaterialList`, `Material`, `TextureFilename`",
           "a material per face: diffuse colour, power, specular and emissive colour (11 numbers) and an "
           "optional "
           "texture, found in Models/ by the name as written or by its last part"});
  doc.Row(
      {"`SkinWeights`", Format("a bone (a frame) that moves vertices, with weights and an offset matrix; the "
                               "%d strongest bones of a vertex count",
                               kMaxBoneInfluences)});
  doc.Row(
      {"`AnimationSet`, `Animation`, `AnimationKey`",
       "tracks that move frames: key type 0 rotation, 1 scale, 2 position, 4 matrix, at most one list of a "
       "type per animation; `AnimationOptions` is ignored"});
  doc.EndTable();
  doc.Para(
      "Other templates (`XSkinMeshHeader`, `VertexDuplicationIndices`, ...) are read and ignored. A "
      "material whose diffuse red, green and blue all lie between 0.4 and 0.6 is drawn glowing (added to "
      "what lies behind it, as a mesh without materials is); one of pure white is drawn without lighting. "
      "The "
      "animation runs over the time of the last matrix key of the first track. Each model's bounding sphere "
      "(from its vertices) is what bullets hit.");
  doc.Para(
      "`kelvaran-data dump model FILE` prints what the game reads; `kelvaran-data check data` reads every "
      "model of Models/ and tells the line where a text model goes wrong, and textures that are missing. "
      "`make contact-sheet` draws every model into one picture.");
}

// Backslashes in the sample paths are doubled for C++ and come out single in the document.
void DocSound(DocWriter& doc) {
  doc.Para(
      "The game plays sound events, not files: effects (`SoundFilename`) and the menus name an event, and "
      "sound.ini says which files it plays. It is an INI file: a section per event, `key=value` lines; "
      "section and key names match without regard to capitals, event names as the game asks for them are "
      "matched exactly.");
  doc.Table({"line", "what it does"});
  doc.Row({"`[event]`", Format("starts an event; at most %d events are read, names of at most %d characters",
                               kMaxSoundEvents, kSoundNameSize - 1)});
  // The first cell names file0 to file9 outright, while the count in the second comes from
  // kMaxEventFiles; a new value there needs the first cell changed as well.
  doc.Row(
      {"`file0=Sound\\boom.wav` to `file9=...`",
       Format(
           "the files of the event, up to %d; each time it plays one is picked at random. The list ends at "
           "the first number missing, so file2 without file1 is never read. Paths of at most %d "
           "characters, below the data directory",
           kMaxEventFiles, kSoundNameSize - 1)});
  doc.Row({"`volume=0.8`", "the event's loudness, 0 to 1 (1 when left out), times the effects volume"});
  doc.EndTable();
  doc.Para(
      "Sound files are .wav or .ogg. Name each file as the game loads the Sound\\ directory "
      "(`Sound\\name.wav`), so that both share one loaded sound. Music is named by file in missions.txt "
      "(`MusicSet`), not here. `kelvaran-data check data` lists missing files, unknown keys and events that "
      "effects name but sound.ini lacks.");
}

void DocLanguage(DocWriter& doc) {
  doc.Para(
      "Every text the player reads is looked up in language.ini: a section per language, whose keys are the "
      "texts the game asks for (mostly the English words, or names such as `menu.start`) and whose values "
      "are what it shows. The section used is config.ini's LANGUAGE/Name (ENGLISH when none). A key without "
      "a translation is shown as the key itself; a text naming a .png or .tga image is drawn as that image.");
  doc.Para(
      "It is an INI file: `[LANGUAGE]` starts a section, `key=text` lines follow, names match without "
      "regard to capitals, and the first section of a name is the one read. The file holds one byte per "
      "letter (Latin-1), as the font does; a text saved as UTF-8 shows gaps for its accented letters.");
  doc.Heading(2, "The font of each language");
  doc.Para(
      "Each language brings its glyph table, for the font image Bitmaps/Common/font01.png (and font01a.png "
      "for highlighted menu items), a grid of cells:");
  doc.Table({"key", "what it is"});
  doc.Row({"`SymbolList`",
           "the letters of the font in cell order, left to right and top to bottom; a letter "
           "missing here is drawn as a gap"});
  doc.Row({"`SYMBOLS_IN_ROW`", "cells per row of the image (16 when not given)"});
  doc.Row({"`SYMBOLS_IN_COL`",
           "rows of cells (8 when not given); both must be whole numbers, or neither counts, "
           "and the two multiplied may not exceed 255"});
  doc.Row(
      {"`Line01_Width` ... `Line09_Width`, `Line10_Width` ...",
       "the widths of the letters of each cell row, comma-separated, in sixteenths of a cell (16 is a full "
       "cell)"});
  doc.EndTable();
  doc.Para(
      "The player picks the language on the options screen (the Language item steps through the sections "
      "in file order); the choice is stored as LANGUAGE/Name and takes hold at once, the glyph table with "
      "it. `kelvaran-data check data` lists keys that a language lacks beside ENGLISH, letters its texts "
      "use that its SymbolList lacks, an incomplete glyph table, menu texts without a translation, and (as "
      "warnings) mission titles and instruction texts that a language other than ENGLISH does not "
      "translate.");
}
