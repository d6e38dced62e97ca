// The SDL window edge (filled in by the window and main loop code).
