/*
 * Keeps one player per sound in a table that shares its 1-based indexes with SoundList, and
 * changes only the recorded state there. CreateSoundPlayers has to run first, since until then the
 * table is empty and lookups find nothing. Calls for a single sound go through PlayerOf, which
 * filters out bad indexes, while index 0 means all sounds when playing or stopping.
 */
#include "sound/PlayUnit.h"

#include <algorithm>

#include "script/ValueClass.h"
#include "sound/SoundClass.h"
#include "startup/RunnerUnit.h"

namespace {

constexpr int kMidiKind = 1; // SoundFileKind of a ".mid" file

// The players by sound index; entry 0 is unused.
std::vector<RSoundPlayer> Players;

// The pointer leads into Players, so it must not be kept across a call that rebuilds or clears the
// table.
RSoundPlayer* PlayerOf(int index) {
    if (index < 1 || index >= static_cast<int>(Players.size())) return nullptr;
    RSoundPlayer& player = Players[static_cast<size_t>(index)];
    return player.exists ? &player : nullptr;
}

void Play(RSoundPlayer& player, bool loop) {
    // Steps before playing and wraps round: with 3 copies the first plays use copies 1, 2, 0. It
    // relies on copies being at least 1.
    player.current = (player.current + 1) % player.copies;
    player.playing = true;
    player.looping = loop;
    ++player.plays;
}

void Stop(RSoundPlayer& player) {
    player.playing = false;
    player.looping = false;
}

// value kept to 0..1, then low + value * span, rounded.
int MapEffect(double value, int low, int span) {
    double v = std::clamp(value, 0.0, 1.0);
    // A NaN passes through clamp unchanged and is the one value unequal to itself; it becomes 0
    // here, before rounding.
    if (!(v == v)) v = 0;
    return RoundToInt(v * span + low);
}

} // namespace

void CreateSoundPlayers() {
    Players.assign(static_cast<size_t>(SoundList.Count()) + 1, RSoundPlayer());
    for (int i = 1; i <= SoundList.Count(); ++i) {
        const CSound* sound = SoundList.Get(i);
        if (!sound->exists) continue;
        RSoundPlayer& player = Players[static_cast<size_t>(i)];
        player.exists = true;
        // A stored count of 0 or less becomes 1, which keeps the modulo in Play valid.
        player.copies = std::clamp(sound->buffers, 1, kMaxSoundCopies);
    }
}

void FreeSoundPlayers() {
    StopAllSounds();
    Players.clear();
}

bool PlaySoundIndex(int index, int mode) {
    if (index == 0) {
        StopAllSounds();
        return true;
    }
    RSoundPlayer* player = PlayerOf(index);
    if (!player) return false;
    // Get is used without a null check because a player exists only for an index SoundList had at
    // creation, so rebuild the players after changing the list.
    bool loop = mode == 1 || (mode == 2 && SoundFileKind(*SoundList.Get(index)) == kMidiKind);
    Play(*player, loop);
    return true;
}

void StopSoundIndex(int index) {
    if (index == 0) {
        StopAllSounds();
        return;
    }
    if (RSoundPlayer* player = PlayerOf(index)) Stop(*player);
}

void StopAllSounds() {
    for (RSoundPlayer& player : Players) Stop(player);
}

int PanFromValue(double value) {
    // 0.5 gives 0.5 * 20000 - 10000 = 0, the centre.
    return MapEffect(value, -10000, 20000);
}
int VolumeFromValue(double value) {
    return MapEffect(value, -10000, 10000);
}
int FrequencyFromValue(double value) {
    return MapEffect(value, 100, 99900);
}

void SetSoundPan(int index, double value) {
    if (RSoundPlayer* player = PlayerOf(index)) player->pan = PanFromValue(value);
}

void SetSoundVolume(int index, double value) {
    if (RSoundPlayer* player = PlayerOf(index)) player->volume = VolumeFromValue(value);
}

void SetSoundFrequency(int index, double value) {
    if (RSoundPlayer* player = PlayerOf(index)) player->frequency = FrequencyFromValue(value);
}

bool IsSoundPlaying(int index) {
    const RSoundPlayer* player = PlayerOf(index);
    return player && player->playing;
}

const RSoundPlayer* SoundPlayer(int index) {
    return PlayerOf(index);
}

void ResetSoundPlayers() {
    Players.clear();
}
