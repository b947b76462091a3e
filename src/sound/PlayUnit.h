// PlayUnit: the sound players and the operations on sounds by their 1-based index.
//
// One player per sound whose file exists, built when the game starts. The players here keep
// what a game can ask of them (which sound plays, whether it loops, the copy played last, the
// pan, volume and frequency in the output's units); producing the sound itself is the job of
// the playback paths behind them.
#pragma once

#include <vector>

// Pan, volume and frequency in the output's units (see SetSoundPan and the others).
constexpr int kPanCentre = 0;
constexpr int kVolumeFull = 0;
constexpr int kFrequencyOwn = 0; // the file's own rate, until one is set
constexpr int kMaxSoundCopies = 16;

struct RSoundPlayer {
    bool exists = false; // the file was there when the player was built
    int copies = 1;      // 1..16
    int current = 0;     // the copy played last (from 0)
    bool playing = false;
    bool looping = false;
    int plays = 0; // how often Play was asked
    int pan = kPanCentre;
    int volume = kVolumeFull;
    int frequency = kFrequencyOwn;
};

// Sizes the table to the sound count + 1 (entry 0 unused) and builds a player for every sound
// of SoundList whose file exists, with its copies (buffers, kept to 1..16).
void CreateSoundPlayers();
// Stops and frees every player; the table is empty afterwards.
void FreeSoundPlayers();

// Index 0: stops all sounds, true. An index outside 1..count or a sound without a player:
// false, nothing plays. Otherwise the next copy plays, looping when mode is 1 or when mode is 2
// and the sound's file is a MIDI file; true.
bool PlaySoundIndex(int index, int mode);
// Index 0: stops all sounds; a sound with a player: every copy stops; anything else: nothing.
void StopSoundIndex(int index);
void StopAllSounds();
// For a sound with a player: pan -10000..10000, volume -10000..0 (hundredths of a decibel),
// frequency 100..100000 samples a second, mapped from value 0..1; other indices: nothing.
void SetSoundPan(int index, double value);
void SetSoundVolume(int index, double value);
void SetSoundFrequency(int index, double value);

// The mappings of the three effects, value clamped to 0..1, rounded to nearest (ties even).
int PanFromValue(double value);
int VolumeFromValue(double value);
int FrequencyFromValue(double value);

// Whether the sound plays now (started and not stopped since).
bool IsSoundPlaying(int index);
// The player of a sound; nullptr for an index without one.
const RSoundPlayer* SoundPlayer(int index);

// For tests: no players.
void ResetSoundPlayers();
