// The fixed-size records of every drawn token: pieces, regions, cards and buttons.
#pragma once

#include <cstdint>

constexpr int kPieceCount = 18;
constexpr int kRegionCount = 16;
constexpr int kCardCount = 22;
constexpr int kButtonCount = 6;
constexpr int kMaxKeys = 15;
constexpr int kRegionSlots = 5;
constexpr int kNameSize = 200;
constexpr int kDescriptionSize = 1000;
constexpr int kMaxNameLines = 5;

// Ten doubles that place an object: a keyframe, a track's end pose, or the
// pose drawn this frame.
struct Pose {
    double x, y, z, flip, spin, scale, time, marks, brightness, overlay;
};

// Texture coordinates of one face in a 1024 x 1024 atlas page.
struct AtlasRect {
    double uMinX, uMaxX, vMinY, vMaxY;
};

enum ObjectKind : int32_t {
    kKindCard = 0,
    kKindPiece = 1,
    kKindRegion = 2,
    kKindButton = 3,
    kKindUntyped = 4,
};

struct BoardObject {
    char name[kNameSize];
    char description[kDescriptionSize];
    int32_t value;
    int32_t side;
    double width, height;
    bool visible;
    int32_t kind;
    Pose target;
    int32_t index;
    Pose keys[kMaxKeys];
    int32_t keyCount;
    Pose current;
    bool drawn;
    AtlasRect front;
    bool hasFront;
    int32_t texture;
    AtlasRect back;
    bool hasBack;
    int32_t screenLeft, screenRight, screenTop, screenBottom;
    int32_t screenDepth;
    double colour[3];
    double textColour[3];
    int32_t lineStarts[kMaxNameLines];
    int32_t lineCount;
};

struct Piece : BoardObject {
    int32_t region;    // region index, -1 off the board
    int32_t opponent;  // enemy piece faced, -1 none
};

struct Region : BoardObject {
    int32_t sameRow[2];
    int32_t nextRow[3];
    int32_t prevRow[2];
    int32_t pieceCount;
    int32_t capacity;
    int32_t pieces[kRegionSlots];
    bool upperHalf;
    bool shuffled;
};

struct Card : BoardObject {
    int32_t number;
    bool played;
    double playX, playY;
    double handX, handY;
};

struct Button : BoardObject {
    int32_t reserved[2];  // keeps the record as long as a Piece
    bool pressed;
    bool hoverable;
};

// Every board object of one match, in the order the match record keeps them.
// Record operations that need other records (a region looking at its pieces)
// take the Board, so that two ends can live in one process.
struct Board {
    Piece pieces[kPieceCount];
    Region regions[kRegionCount];
    Card cards[kCardCount];
    Piece roster[kPieceCount];
    Button buttons[kButtonCount];
    Card faceDownCard;
    Piece undoFlash;
};

// Initialisers: the common reset, then the kind's own values.
void resetObject(BoardObject& o);
void initPiece(Piece& p);
void initRegion(Region& r);
void initCard(Card& c);
void initButton(Button& b);
// Runs the initialiser of every record of the board (the state before the
// data file is read).
void constructBoard(Board& b);

void setColour(BoardObject& o, double r, double g, double b);
void setTextColour(BoardObject& o, double r, double g, double b);
void swapColours(BoardObject& o);
void setPosition(BoardObject& o, double x, double y);
double endTime(const BoardObject& o);
void breakLines(BoardObject& o);

// Region piece lists. All keep the first pieceCount entries packed.
int regionOwner(const Board& b, int region);                 // side of entry 0, -1 when empty
bool regionInsertAt(Board& b, int region, int piece, int slot);  // false (and a report) when full
bool regionAppend(Board& b, int region, int piece);
struct Random;
bool regionInsertRandom(Board& b, int region, int piece, Random& rng, bool quiet = false);  // quiet: the draw unprinted
bool regionRemove(Board& b, int region, int piece);          // "Oh No!!!" when missing
bool regionSwap(Board& b, int region, int pieceA, int pieceB);  // "oh No!" when missing
int slotOf(const Board& b, int piece);                       // 0 when off the board or missing
