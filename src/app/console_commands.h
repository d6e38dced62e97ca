// The console's seven commands, typed on the chat line or reached by the function keys.
#pragma once

#include "rules/end.h"

// True when the text was exactly one of the command words.
bool runCommand(End& e, const char* text);
void commandUndo(End& e);
void commandConcede(End& e);
void commandStatus(End& e);
void commandScore(End& e);
void commandHelp(End& e);
