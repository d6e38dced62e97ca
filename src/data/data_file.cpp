// Readers of the data file: object records with their atlas cells, then the game texts.
#include "data/data_file.h"

#include <sys/stat.h>

#include <cstring>

namespace {

// The whole file is taken into memory before it is read: its size is known
// then, and a file that never ends (a link to an endless device, a pipe)
// is cut off at the limit instead of spinning start-up for ever.
char gFileBytes[kDataFileLimit + 1];

void reportTooLarge(const char* path) {
    std::printf("The data file \"%.400s\" is larger than 1 MB (%d bytes)\n", path, kDataFileLimit);
}

constexpr double kAtlasScale = 1.0 / 1024.0;
constexpr int kAtlasSize = 1024;

void reportEarlyEnd() { std::printf("Unexpected end of file! Use \";\"\n"); }

// One character of the file. A carriage return right before a line feed is
// dropped, so files written on either kind of system read alike.
int readChar(std::FILE* f) {
    int c = std::fgetc(f);
    if (c == '\r') {
        int next = std::fgetc(f);
        if (next == '\n') return '\n';
        if (next != EOF) std::ungetc(next, f);
    }
    return c;
}

// A directive owns everything up to its closing ";". When the format stops
// early (the short form \back:-1; stops where the second number would follow,
// and a mistyped directive stops at the mistake), the rest of the directive
// is skipped: left in the stream, its ";" would end the record the directive
// stands in, or the next one, and shift every later record by one. The skip
// stops before a line feed, a "|" or a backslash, so a directive that lacks
// its ";" cannot swallow the record after it.
void finishDirective(std::FILE* f, int consumed) {
    if (consumed >= 0) return;  // the whole format matched, white space after it skipped
    for (;;) {
        int c = std::fgetc(f);
        if (c == EOF) return;
        if (c == ';') {
            std::fscanf(f, " ");
            return;
        }
        if (c == '\n' || c == '\r' || c == '|' || c == '\\') {
            std::ungetc(c, f);
            return;
        }
    }
}

// Reads the directive after a backslash. A layout directive that breaks off
// early keeps the numbers it did give, in their order, and leaves the values
// it never reached as they were; a back directive takes its cell only when
// both numbers could be read.
void readDirective(std::FILE* f, AtlasCursor& cursor) {
    int selector = readChar(f);
    int consumed = -1;
    if (selector == 't') {
        int v[6] = {0, 0, 0, 0, 0, 0};
        int n = std::fscanf(f, "ext:%d,%d,%d,%d,%d,%d;%n\n", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                            &consumed);
        finishDirective(f, consumed);
        if (n >= 1) cursor.originX = v[0] < 0 ? v[0] + kAtlasSize : v[0];
        if (n >= 2) cursor.originY = v[1] < 0 ? v[1] + kAtlasSize : v[1];
        if (n >= 3) cursor.cellWidth = v[2];
        if (n >= 4) cursor.cellHeight = v[3];
        if (n >= 5) cursor.faceWidth = v[4];
        if (n >= 6) cursor.faceHeight = v[5];
    } else if (selector == 'T') {
        int page = 0;
        int n = std::fscanf(f, "EXT:%d;%n\n", &page, &consumed);
        finishDirective(f, consumed);
        if (n == 1) cursor.texture = page;
    } else if (selector == 'b') {
        int col = 0;
        int row = 0;
        int n = std::fscanf(f, "ack:%d,%d;%n\n", &col, &row, &consumed);
        finishDirective(f, consumed);
        if (n >= 1 && col == -1) {
            cursor.backActive = false;
        } else if (n == 2) {
            cursor.backActive = true;
            cursor.back = atlasRect(cursor, col, row);
        }
        // Otherwise the numbers could not be read: the back state stays.
    }
    // Any other selector is dropped together with the backslash.
}

// The cell right after the third "|". A cell whose numbers cannot be read is
// no cell: the record keeps no front picture rather than one placed by chance.
void readCell(BoardObject& o, std::FILE* f, const AtlasCursor& cursor) {
    int col = 0;
    int row = 0;
    if (std::fscanf(f, "%d,%d", &col, &row) != 2) return;
    o.front = atlasRect(cursor, col, row);
    o.hasFront = true;
    o.texture = cursor.texture;
    if (cursor.backActive) {
        o.back = cursor.back;
        o.hasBack = true;
    }
}

// One entry of the text table: everything up to ";", line feeds dropped,
// characters beyond the capacity skipped.
bool readText(char* dst, int capacity, std::FILE* f) {
    int len = 0;
    dst[0] = '\0';
    for (;;) {
        int c = readChar(f);
        if (c == EOF) {
            dst[len] = '\0';
            reportEarlyEnd();
            return false;
        }
        if (c == ';') break;
        if (c == '\n') continue;
        if (len < capacity) dst[len++] = static_cast<char>(c);
    }
    dst[len] = '\0';
    return true;
}

// A text that may be missing: a data file written before the entry existed
// simply ends. A text cut off by the end of the file is not taken.
bool readOptionalText(char* dst, int capacity, std::FILE* f) {
    int len = 0;
    dst[0] = '\0';
    for (;;) {
        int c = readChar(f);
        if (c == EOF) {
            dst[0] = '\0';
            return false;
        }
        if (c == ';') break;
        if (c == '\n') continue;
        if (len < capacity) dst[len++] = static_cast<char>(c);
    }
    dst[len] = '\0';
    return true;
}

// Walks one printf format and counts its conversions. Only plain flags, a
// numeric width and a numeric precision are accepted before the conversion
// letter, which must be one of `allowed`; a star, a length modifier, a
// positional argument or any other letter would read arguments the program
// never passes.
bool countConversions(const char* s, const char* allowed, int& count) {
    count = 0;
    for (int i = 0; s[i] != '\0'; ++i) {
        if (s[i] != '%') continue;
        ++i;
        if (s[i] == '%') continue;
        while (s[i] != '\0' && std::strchr("-+ #0", s[i])) ++i;
        while (s[i] >= '0' && s[i] <= '9') ++i;
        if (s[i] == '.') {
            ++i;
            while (s[i] >= '0' && s[i] <= '9') ++i;
        }
        if (s[i] == '\0' || !std::strchr(allowed, s[i])) return false;
        ++count;
    }
    return true;
}

bool checkOneFormat(const GameText& texts, int entry, const char* allowed, int wanted, const char* what) {
    int count = 0;
    if (countConversions(gameText(texts, entry), allowed, count) && count == wanted) return true;
    std::printf("Text %d of the data file must be a format with exactly %s and no other conversion\n", entry,
                what);
    return false;
}

}  // namespace

AtlasRect atlasRect(const AtlasCursor& c, int col, int row) {
    // Computed in doubles: cell numbers come from the file and may be large.
    double cx = static_cast<double>(col) * c.cellWidth + c.originX;
    double cy = static_cast<double>(row) * c.cellHeight + c.originY;
    AtlasRect r;
    r.uMinX = (cx + c.faceWidth - 1 + 0.5) * kAtlasScale;
    r.uMaxX = (cx + 0.5) * kAtlasScale;
    r.vMinY = (cy + c.faceHeight - 1 + 0.5) * kAtlasScale;
    r.vMaxY = (cy + 0.5) * kAtlasScale;
    return r;
}

bool readRecord(BoardObject& o, std::FILE* f, AtlasCursor& cursor) {
    enum { kName = 0, kDescription = 1, kValue = 2, kCell = 3, kTooMany = 4 };
    int field = kName;
    int seen = 0;  // characters met in the current text field, kept or cut
    int nameLen = 0;
    int descriptionLen = 0;
    o.name[0] = '\0';
    o.description[0] = '\0';
    for (;;) {
        int c = readChar(f);
        if (c == EOF) {
            reportEarlyEnd();
            return false;
        }
        if (c == '\\') {
            readDirective(f, cursor);
            continue;
        }
        if (c == ';') {
            breakLines(o);
            return true;
        }
        if (c == '\n') continue;
        if (c == ' ' && (field >= kValue || seen == 0)) continue;
        if (c == '|') {
            ++field;
            seen = 0;
            if (field == kTooMany) return false;
            if (field == kCell) readCell(o, f, cursor);
            continue;
        }
        ++seen;
        // Over-long texts are cut so that the terminator always fits.
        if (field == kName) {
            if (nameLen < kNameSize - 1) {
                o.name[nameLen++] = static_cast<char>(c);
                o.name[nameLen] = '\0';
            }
        } else if (field == kDescription) {
            if (descriptionLen < kDescriptionSize - 1) {
                o.description[descriptionLen++] = static_cast<char>(c);
                o.description[descriptionLen] = '\0';
            }
        } else if (field == kValue) {
            o.value = c - '0';
        }
        // After the cell every other character is ignored.
    }
}

bool loadObjectRecords(Board& board, std::FILE* f) {
    AtlasCursor cursor;
    std::memset(&cursor, 0, sizeof cursor);
    bool ok = true;
    // Every record is attempted, so a short file reports each missing one.
    for (Piece& p : board.pieces) ok = readRecord(p, f, cursor) && ok;
    for (Card& c : board.cards) ok = readRecord(c, f, cursor) && ok;
    for (Region& r : board.regions) ok = readRecord(r, f, cursor) && ok;
    for (Button& b : board.buttons) ok = readRecord(b, f, cursor) && ok;
    return ok;
}

bool loadGameTexts(GameText& texts, std::FILE* f) {
    for (int i = 0; i < kSingleTextCount; ++i) {
        if (!readText(texts.single[i], kSingleTextSize - 1, f)) return false;
    }
    for (int i = 0; i < kPhaseTextCount; ++i) {
        if (!readText(texts.phase[i], kPhaseTextSize - 1, f)) return false;
    }
    for (int i = 0; i < kExtraTextCount; ++i) texts.extra[i][0] = '\0';
    for (int i = 0; i < kExtraTextCount; ++i) {
        if (!readOptionalText(texts.extra[i], kSingleTextSize - 1, f)) break;
    }
    return true;
}

bool checkTextFormats(const GameText& texts) {
    // The score line receives nine ints, the waiting line one string, the
    // failure line two strings, the server's address line and its failure to
    // listen (when the file has them) two strings each; a format asking for anything else would read
    // arguments that are not there.
    return checkOneFormat(texts, kTextScoreFormat, "di", 9, "nine integer conversions (%d)") &&
           checkOneFormat(texts, kTextWaitingFormat, "s", 1, "one string conversion (%s)") &&
           checkOneFormat(texts, kTextFailureFormat, "s", 2, "two string conversions (%s)") &&
           (gameText(texts, kTextServerAddress)[0] == '\0' ||
            checkOneFormat(texts, kTextServerAddress, "s", 2, "two string conversions (%s)")) &&
           (gameText(texts, kTextLinkWaiting)[0] == '\0' ||
            checkOneFormat(texts, kTextLinkWaiting, "di", 1, "one integer conversion (%d)")) &&
           (gameText(texts, kTextListenFailed)[0] == '\0' ||
            checkOneFormat(texts, kTextListenFailed, "s", 2, "two string conversions (%s)"));
}

int loadDataFile(const char* path, Board& board, GameText& texts) {
    if (!path) path = "";
    // Binary mode: the reader itself drops a carriage return before a line
    // feed, so the file reads alike on every system.
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        std::printf("Could not open the data file \"%.400s\"\n", path);
        return -5;
    }
    struct stat info;
    if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > kDataFileLimit) {
        std::fclose(file);
        reportTooLarge(path);
        return -5;
    }
    // One byte more than the limit tells a file that is too long.
    size_t size = 0;
    while (size < sizeof gFileBytes) {
        size_t n = std::fread(gFileBytes + size, 1, sizeof gFileBytes - size, file);
        if (n == 0) break;
        size += n;
    }
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        std::printf("Could not read the data file \"%.400s\"\n", path);
        return -5;
    }
    if (size > static_cast<size_t>(kDataFileLimit)) {
        reportTooLarge(path);
        return -5;
    }
    std::FILE* f = fmemopen(gFileBytes, size, "rb");
    if (!f) {
        std::printf("Could not read the data file \"%.400s\"\n", path);
        return -5;
    }
    int result = 0;
    if (!loadObjectRecords(board, f)) {
        result = -5;
    } else if (!loadGameTexts(texts, f) || !checkTextFormats(texts)) {
        result = -6;
    }
    std::fclose(f);
    return result;
}
