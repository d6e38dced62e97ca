// The reader of match records: a record's text checked line by line into a plain struct.
#pragma once

#include <cstddef>
#include <cstdint>

#include "record/record_format.h"
#include "rules/action.h"

// Nothing in a record is trusted. Every number is bounded, every line is
// checked whole (keyword, count of fields, ranges, order), and the first
// line that fails ends the reading there: what came before stays usable, and
// stopLine and stopReason say where and why it stopped. A text whose header
// is not whole and sound is no record at all.

struct RecordedAction {
    Action action;
    uint8_t byServer;      // its sender
    uint8_t withheld;      // written as "withheld"
    uint8_t revealed;      // a later "r" line gave it
    int32_t line;          // its line in the file
};

struct RecordedDigest {
    int32_t turn;
    int32_t afterAction;   // the index of the action it follows
    uint64_t value;
    bool known;            // false: "d <turn> -", a place without its value
};

struct RecordedEnd {
    int32_t winner;
    int32_t rule;
    int32_t afterAction;
};

struct RecordedMatch {
    RecordHeader header;
    int32_t actionCount;
    RecordedAction actions[kMaxRecordActions];
    int32_t digestCount;
    RecordedDigest digests[kMaxRecordDigests];
    int32_t endCount;
    RecordedEnd ends[kMaxRecordEnds];
    bool haveKey;
    uint64_t key;
    bool hiddenForGood;    // a "hidden" line: withheld lines stay withheld
    int32_t lines;         // lines read (the header's included)
    bool cut;              // the text ended inside a line
    int32_t stopLine;      // the line that was not sound, 0 when all were
    char stopReason[160];
};

// The largest file readRecordFile takes; a longer one is read up to here
// and counts as cut.
constexpr size_t kMaxRecordBytes = 4u << 20;

// Reads a record from memory (it need not end with a zero). False when the
// text is no record (no sound header): `why` then says what is wrong.
bool readRecord(const char* text, size_t size, RecordedMatch& out, char* why, int whySize);

// Reads the file at path into a static buffer, then as readRecord. False
// when the file cannot be read or is no record.
bool readRecordFile(const char* path, RecordedMatch& out, char* why, int whySize);
