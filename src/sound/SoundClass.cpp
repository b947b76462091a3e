/*
 * Reads and writes the sound list record, and hands out its sounds by 1-based index. The list
 * loads its sounds one after another from the same stream, and each sound then derives its path
 * and existence from the data folder. The version read is kept even when it is not accepted, and
 * saving relies on it to decide whether anything follows the version int.
 */
#include "sound/SoundClass.h"

#include <strings.h>

#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "startup/RunnerUnit.h"
#include "startup/StreamClass.h"

namespace {
const int32_t kSoundVersion = 300;
const char* const kSoundVersionMessage = "Internal error in sound version.";
} // namespace

void CSound::Reset() {
    *this = CSound();
}

void CSound::LoadFromStream(CStream& stream) {
    Reset();
    version = stream.ReadInt();
    if (version != kSoundVersion) {
        // A stream that ended early also lands here, and then no message is shown because the
        // version was never really read.
        if (!stream.Failed()) ShowMessageBox(kSoundVersionMessage);
        return;
    }
    name = stream.ReadString();
    stored_exists = stream.ReadBool();
    stored_file_name = stream.ReadString();
    effects = stream.ReadBool();
    buffers = stream.ReadInt();
    // The derived fields are set only from a complete record; after a failed read exists stays
    // false.
    if (stream.Failed()) return;
    file_name = DataFolder + stored_file_name;
    exists = FileExists(file_name);
}

void CSound::SaveToStream(CStream& stream) const {
    stream.WriteInt(version);
    if (version != kSoundVersion) return;
    stream.WriteString(name);
    stream.WriteBool(stored_exists);
    stream.WriteString(stored_file_name);
    stream.WriteBool(effects);
    stream.WriteInt(buffers);
}

void CSoundList::Clear() {
    sounds_.clear();
    version = kSoundVersion;
}

void CSoundList::LoadFromStream(CStream& stream) {
    Clear();
    version = stream.ReadInt();
    if (version != kSoundVersion) {
        if (!stream.Failed()) ShowMessageBox(kSoundVersionMessage);
        return;
    }
    int32_t count = stream.ReadInt();
    for (int32_t i = 0; i < count && !stream.Failed(); ++i) {
        auto sound = std::make_unique<CSound>();
        sound->LoadFromStream(stream);
        if (stream.Failed()) break;
        // Reached only by sounds read to the end, so a record cut short is dropped and the earlier
        // ones stay. A negative count reads none.
        sounds_.push_back(std::move(sound));
    }
}

void CSoundList::SaveToStream(CStream& stream) const {
    stream.WriteInt(version);
    if (version != kSoundVersion) return;
    stream.WriteInt(Count());
    for (const auto& sound : sounds_) sound->SaveToStream(stream);
}

CSound* CSoundList::Get(int index) const {
    if (index < 1 || index > Count()) return nullptr;
    return sounds_[size_t(index - 1)].get();
}

CSound* CSoundList::Add() {
    // Each sound has its own allocation, so the returned pointer stays valid while the list grows,
    // until Clear or a new load.
    sounds_.push_back(std::make_unique<CSound>());
    return sounds_.back().get();
}

int SoundFileKind(const CSound& sound) {
    // The comparisons below include the dot, so the extension must come with it. "TUNE.MID" gives
    // 1, the kind that mode 2 of PlaySoundIndex loops.
    std::string ext = ExtractFileExt(sound.file_name);
    if (::strcasecmp(ext.c_str(), ".wav") == 0) return 0;
    if (::strcasecmp(ext.c_str(), ".mid") == 0) return 1;
    if (::strcasecmp(ext.c_str(), ".mp3") == 0) return 2;
    return 10;
}
