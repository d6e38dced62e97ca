// Tests of the shipped game content: every record, picture cell and text of saga.dat.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/data_file.h"
#include "rules/game.h"
#include "test_support.h"

namespace {

constexpr int kPiecePage = 0;   // Texture2.png: pieces, cards, regions
constexpr int kBoardPage = 1;   // Texture1.png: the board picture and the buttons
constexpr int kLogLineChars = 149;

struct Pixels {
    int x0, y0, x1, y1;  // first and last pixel column and row
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
    bool overlaps(const Pixels& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
    bool operator==(const Pixels& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
};

// The pixel rectangle of a face, back from its pixel-centre coordinates
// (the face is mirrored in x: uMaxX lies at the first column).
Pixels pixelsOf(const AtlasRect& r) {
    Pixels p;
    p.x0 = static_cast<int>(std::lround(r.uMaxX * 1024 - 0.5));
    p.x1 = static_cast<int>(std::lround(r.uMinX * 1024 - 0.5));
    p.y0 = static_cast<int>(std::lround(r.vMaxY * 1024 - 0.5));
    p.y1 = static_cast<int>(std::lround(r.vMinY * 1024 - 0.5));
    return p;
}

struct Face {
    std::string what;
    int page;
    Pixels px;
};

std::vector<Face> allFaces(const Board& b) {
    std::vector<Face> faces;
    auto add = [&](const BoardObject& o, const std::string& what) {
        if (o.hasFront) faces.push_back({what + " front", o.texture, pixelsOf(o.front)});
        if (o.hasBack) faces.push_back({what + " back", o.texture, pixelsOf(o.back)});
    };
    for (int i = 0; i < kPieceCount; ++i) add(b.pieces[i], "piece " + std::to_string(i));
    for (int i = 0; i < kCardCount; ++i) add(b.cards[i], "card " + std::to_string(i));
    for (int i = 0; i < kRegionCount; ++i) add(b.regions[i], "region " + std::to_string(i));
    for (int i = 0; i < kButtonCount; ++i) add(b.buttons[i], "button " + std::to_string(i));
    return faces;
}

// True when every point of the rectangle lies in one corner triangle of the
// page, outside the diamond in which the board picture is drawn.
bool outsideBoardDiamond(const Pixels& p) {
    const double xs[2] = {static_cast<double>(p.x0), p.x1 + 1.0};
    const double ys[2] = {static_cast<double>(p.y0), p.y1 + 1.0};
    int quadrant = -1;
    for (double x : xs) {
        for (double y : ys) {
            if (std::fabs(x - 512) + std::fabs(y - 512) < 512) return false;
            int q = (x > 512 ? 1 : 0) + (y > 512 ? 2 : 0);
            if (x == 512 || y == 512) return false;
            if (quadrant >= 0 && q != quadrant) return false;
            quadrant = q;
        }
    }
    return true;
}

}  // namespace

TEST(Saga, ShippedFileLoadsCompletely) {
    auto board = std::make_unique<Board>();
    auto texts = std::make_unique<GameText>();
    std::memset(board.get(), 0, sizeof(Board));
    std::memset(texts.get(), 0, sizeof(GameText));
    constructBoard(*board);
    std::string path = sourcePath("assets/saga.dat");
    testing::internal::CaptureStdout();
    int result = loadDataFile(path.c_str(), *board, *texts);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(out, "");
    EXPECT_TRUE(checkTextFormats(*texts));

    // Nothing follows the last text but white space: a stray ";" or an
    // extra entry would mean every text after it is off by one.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(loadObjectRecords(*board, f));
    ASSERT_TRUE(loadGameTexts(*texts, f));
    int c;
    while ((c = std::fgetc(f)) != EOF) EXPECT_TRUE(c == '\n' || c == '\r' || c == ' ') << "byte " << c;
    std::fclose(f);
}

TEST(Saga, PiecesAndCardsTellWhatTheyDo) {
    const Board& b = shippedBoard();
    for (int i = 0; i < kPieceCount; ++i) {
        const Piece& p = b.pieces[i];
        SCOPED_TRACE("piece " + std::to_string(i) + " " + p.name);
        EXPECT_GT(std::strlen(p.name), 0u);
        EXPECT_GT(std::strlen(p.description), 50u);
        EXPECT_GE(p.value, 0);
        EXPECT_LE(p.value, 9);
        // The description states the strength the rules use.
        std::string strength = "Strength " + std::to_string(p.value) + ".";
        EXPECT_EQ(std::string(p.description).rfind(strength, 0), 0u) << p.description;
    }
    for (int i = 0; i < kCardCount; ++i) {
        const Card& c = b.cards[i];
        SCOPED_TRACE("card " + std::to_string(i) + " " + c.name);
        EXPECT_GT(std::strlen(c.name), 0u);
        EXPECT_GE(c.value, 0);
        EXPECT_LE(c.value, 9);
        std::string d = c.description;
        if (i % 11 < 9) {
            EXPECT_EQ(d.rfind("Combat card.", 0), 0u) << d;
            std::string adds = c.value > 0 ? "Adds " + std::to_string(c.value) : "Adds nothing";
            size_t at = d.find(adds);
            ASSERT_NE(at, std::string::npos) << d;
            char after = d[at + adds.size()];
            EXPECT_TRUE(after == ' ' || after == '.' || after == ',') << d;
        } else {
            EXPECT_EQ(d.rfind("Special card", 0), 0u) << d;
            EXPECT_NE(d.find("May "), std::string::npos) << "says when it may be played: " << d;
            EXPECT_EQ(c.value, 0);
        }
    }
    for (int i = 0; i < kRegionCount; ++i) EXPECT_GT(std::strlen(b.regions[i].name), 0u) << i;
    for (int i = 0; i < kButtonCount; ++i) EXPECT_GT(std::strlen(b.buttons[i].name), 0u) << i;

    // The hover panel is not cut to its height: at the default window size
    // about this much text fits in it above the console.
    auto fitsPanel = [](const BoardObject& o) { return std::strlen(o.description) <= 160; };
    for (const Piece& p : b.pieces) EXPECT_TRUE(fitsPanel(p)) << p.name;
    for (const Card& c : b.cards) EXPECT_TRUE(fitsPanel(c)) << c.name;
    for (const Region& r : b.regions) EXPECT_TRUE(fitsPanel(r)) << r.name;
    for (const Button& bt : b.buttons) EXPECT_TRUE(fitsPanel(bt)) << bt.name;

    // Names are drawn large and wrapped only at blanks: a long word would
    // run out of the panel.
    auto wordsFit = [](const BoardObject& o) {
        int run = 0;
        for (const char* c = o.name; *c; ++c) {
            run = *c == ' ' ? 0 : run + 1;
            if (run > 9) return false;
        }
        return true;
    };
    for (const Piece& p : b.pieces) EXPECT_TRUE(wordsFit(p)) << p.name;
    for (const Card& c : b.cards) EXPECT_TRUE(wordsFit(c)) << c.name;
    for (const Region& r : b.regions) EXPECT_TRUE(wordsFit(r)) << r.name;
    for (int i = kReadyButtonSide0; i < kButtonCount; ++i) EXPECT_TRUE(wordsFit(b.buttons[i])) << b.buttons[i].name;

    // The two sides are matched: side 0's strengths and card values add up
    // to more, side 1 holds the pieces and cards that sink without a contest.
    int strength[2] = {0, 0};
    int cards[2] = {0, 0};
    for (int i = 0; i < kPieceCount; ++i) strength[i < 9 ? 0 : 1] += b.pieces[i].value;
    for (int i = 0; i < kCardCount; ++i) cards[i < 11 ? 0 : 1] += b.cards[i].value;
    EXPECT_GT(strength[0], strength[1]);
    EXPECT_GT(cards[0], cards[1]);
}

TEST(Saga, EveryFaceHasACellInsideItsPage) {
    const Board& b = shippedBoard();
    for (int i = 0; i < kPieceCount; ++i) {
        SCOPED_TRACE("piece " + std::to_string(i));
        EXPECT_TRUE(b.pieces[i].hasFront);
        EXPECT_TRUE(b.pieces[i].hasBack);
        EXPECT_EQ(b.pieces[i].texture, kPiecePage);
    }
    for (int i = 0; i < kCardCount; ++i) {
        SCOPED_TRACE("card " + std::to_string(i));
        EXPECT_TRUE(b.cards[i].hasFront);
        EXPECT_TRUE(b.cards[i].hasBack);
        EXPECT_EQ(b.cards[i].texture, kPiecePage);
    }
    for (int i = 0; i < kRegionCount; ++i) {
        EXPECT_TRUE(b.regions[i].hasFront) << i;
        EXPECT_FALSE(b.regions[i].hasBack) << i;
        EXPECT_EQ(b.regions[i].texture, kPiecePage) << i;
    }
    for (int i = 0; i < kButtonCount; ++i) {
        EXPECT_TRUE(b.buttons[i].hasFront) << i;
        EXPECT_FALSE(b.buttons[i].hasBack) << i;
        EXPECT_EQ(b.buttons[i].texture, kBoardPage) << i;
    }

    // Each side's pieces share one back and each side's cards another, and
    // the two sides' backs differ, so a face-down piece still shows its side.
    for (int i = 1; i < 9; ++i) EXPECT_TRUE(pixelsOf(b.pieces[i].back) == pixelsOf(b.pieces[0].back));
    for (int i = 10; i < 18; ++i) EXPECT_TRUE(pixelsOf(b.pieces[i].back) == pixelsOf(b.pieces[9].back));
    EXPECT_FALSE(pixelsOf(b.pieces[0].back) == pixelsOf(b.pieces[9].back));
    for (int i = 1; i < 11; ++i) EXPECT_TRUE(pixelsOf(b.cards[i].back) == pixelsOf(b.cards[0].back));
    for (int i = 12; i < 22; ++i) EXPECT_TRUE(pixelsOf(b.cards[i].back) == pixelsOf(b.cards[11].back));
    EXPECT_FALSE(pixelsOf(b.cards[0].back) == pixelsOf(b.cards[11].back));

    std::vector<Face> faces = allFaces(b);
    for (const Face& f : faces) {
        SCOPED_TRACE(f.what);
        EXPECT_GE(f.px.x0, 0);
        EXPECT_GE(f.px.y0, 0);
        EXPECT_LE(f.px.x1, 1023);
        EXPECT_LE(f.px.y1, 1023);
        EXPECT_GT(f.px.width(), 8);
        EXPECT_GT(f.px.height(), 8);
    }
    // Distinct pictures never share pixels.
    for (size_t i = 0; i < faces.size(); ++i) {
        for (size_t j = i + 1; j < faces.size(); ++j) {
            if (faces[i].page != faces[j].page || faces[i].px == faces[j].px) continue;
            EXPECT_FALSE(faces[i].px.overlaps(faces[j].px)) << faces[i].what << " and " << faces[j].what;
        }
    }
}

TEST(Saga, PicturesKeepTheShapeOfTheirObjects) {
    const Board& b = shippedBoard();
    auto expectAspect = [](const AtlasRect& r, double width, double height, const std::string& what) {
        Pixels p = pixelsOf(r);
        double want = width / height;
        double got = static_cast<double>(p.width()) / p.height();
        EXPECT_NEAR(got / want, 1.0, 0.01) << what << " " << p.width() << "x" << p.height();
    };
    for (int i = 0; i < kPieceCount; ++i) {
        expectAspect(b.pieces[i].front, 80, 40, "piece " + std::to_string(i));
        expectAspect(b.pieces[i].back, 80, 40, "back of piece " + std::to_string(i));
    }
    for (int i = 0; i < kCardCount; ++i) {
        expectAspect(b.cards[i].front, 44, 66, "card " + std::to_string(i));
        expectAspect(b.cards[i].back, 44, 66, "back of card " + std::to_string(i));
    }
    for (int i = 0; i < kRegionCount; ++i) expectAspect(b.regions[i].front, 140, 70, "region " + std::to_string(i));
    for (int i = 0; i < 3; ++i) expectAspect(b.buttons[i].front, 246, 108, "side button " + std::to_string(i));
    for (int i = 3; i < 6; ++i) expectAspect(b.buttons[i].front, 120, 120, "button " + std::to_string(i));
}

TEST(Saga, ButtonsLieInTheFreeCornersOfTheBoardPage) {
    const Board& b = shippedBoard();
    const Pixels fixedAreas[] = {
        {992, 550, 1023, 581},   // window icon
        {992, 582, 1023, 613},   // the four cursors
        {895, 740, 1023, 868},   // emblem
    };
    for (const Pixels& a : fixedAreas) EXPECT_TRUE(outsideBoardDiamond(a));
    for (int i = 0; i < kButtonCount; ++i) {
        Pixels p = pixelsOf(b.buttons[i].front);
        EXPECT_TRUE(outsideBoardDiamond(p)) << "button " << i << " at " << p.x0 << "," << p.y0;
        for (const Pixels& a : fixedAreas) EXPECT_FALSE(p.overlaps(a)) << "button " << i;
    }
    // A rectangle reaching into the diamond is caught.
    EXPECT_FALSE(outsideBoardDiamond({0, 0, 300, 300}));
    EXPECT_FALSE(outsideBoardDiamond({0, 400, 100, 700}));
}

TEST(Saga, TextsAreCompleteAndFitWhereTheyAreShown) {
    const GameText& t = shippedTexts();
    for (int i = 0; i < kTextEntriesInUse; ++i) {
        const char* s = gameText(t, i);
        EXPECT_GT(std::strlen(s), 0u) << "entry " << i;
        EXPECT_EQ(s[0] == ' ', false) << "entry " << i << " starts with a blank";
    }
    // Logged texts fit one line of the message log.
    for (int i : {0, 1, 2, 3, 4, 6, 7, 8, 9}) EXPECT_LE(std::strlen(gameText(t, i)), size_t(kLogLineChars)) << i;
    for (int i = kTextPhaseFirst; i < kTextEntriesInUse; ++i) EXPECT_LE(std::strlen(gameText(t, i)), size_t(kLogLineChars)) << i;

    char line[1040];
    std::snprintf(line, sizeof line, gameText(t, kTextScoreFormat), 99, 99, 198, 99, 99, 198, 99, 99, 198);
    EXPECT_LE(std::strlen(line), size_t(kLogLineChars)) << line;
    std::snprintf(line, sizeof line, gameText(t, kTextFailureFormat), "127.0.0.1", gameText(t, kTextNoAnswer));
    EXPECT_NE(std::string(line).find("127.0.0.1"), std::string::npos);
    EXPECT_NE(std::string(line).find(gameText(t, kTextNoAnswer)), std::string::npos);

    // Each phase has its own pair of rows; the acting row differs from the
    // waiting row except while the client waits for the match to start.
    for (int phase = 0; phase < 11; ++phase) {
        EXPECT_STRNE(gameText(t, kTextPhaseFirst + 2 * phase), gameText(t, kTextPhaseFirst + 2 * phase + 1))
            << "phase " << phase;
    }
}
