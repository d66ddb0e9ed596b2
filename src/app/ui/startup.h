#pragma once
// The program's start after its message handlers are set: the locale, the
// network library, the settings and data files, then the main frame built
// and shown. The frame is the program's top window from here on.
class VorlixFrame;

VorlixFrame* StartVorlix();
