#pragma once
// What the program loads at start and saves at Quit, in a fixed order. Each
// data store adds its own loader and saver at its place in initend.cpp.

// Loads the settings and every data file. A missing or damaged file leaves
// defaults or an empty store; start-up always goes on. Returns true.
bool LoadAtStart();

// Saves every data file and frees the stores loaded at start (skeletons and
// story marks too). Runs once, at
// Quit, after every run has ended. Returns true.
bool WriteAtFinish();

// Saves every data file as WriteAtFinish does but frees nothing: for a
// program that must end while runs still use the stores. Returns true.
bool SaveAtFinish();
