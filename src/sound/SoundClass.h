// Sound records: the sounds listed in the game file, each a file in the data folder with a
// name and two playback options. Only the data lives here; the players are built from it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CStream;

class CSound {
public:
    CSound() = default;

    // Back to the defaults of a new sound.
    void Reset();
    // Reads one sound record (version 300). A wrong version shows its message and leaves the
    // defaults, having consumed only the version int. file_name is DataFolder + the stored name
    // and exists says whether that file is there now.
    void LoadFromStream(CStream& stream);
    // Writes the record as read: the stored name and the stored flag, not the derived fields.
    // A record whose version was not accepted writes only that version int.
    void SaveToStream(CStream& stream) const;

    std::string name;
    std::string file_name; // DataFolder + stored_file_name
    bool exists = false;   // the file was there when the game was loaded
    int32_t buffers = 1;   // copies that can sound at once (the player keeps 1 to 16)
    bool effects = false;  // pan, volume and frequency can be changed

    // As stored in the game file, kept so that a record writes back byte for byte.
    std::string stored_file_name;
    bool stored_exists = false; // the writer's own flag; replaced by exists at load
    int32_t version = 300;      // as read; anything but 300: the record was not read
};

class CSoundList {
public:
    CSoundList() = default;
    CSoundList(const CSoundList&) = delete;
    CSoundList& operator=(const CSoundList&) = delete;

    void Clear();
    // Reads the sound list record (version 300, a count, the sounds). A wrong version shows
    // its message and leaves the list empty. Reading stops once the stream has failed; the
    // count never reserves memory.
    void LoadFromStream(CStream& stream);
    // Writes the list record; a list whose version was not accepted writes only that int.
    void SaveToStream(CStream& stream) const;

    int Count() const { return int(sounds_.size()); }
    // 1-based; nullptr outside 1..Count().
    CSound* Get(int index) const;
    // Appends a new sound with defaults and returns it (for writers that build a list).
    CSound* Add();

    int32_t version = 300; // as read; anything but 300: the list was not read

private:
    std::vector<std::unique_ptr<CSound>> sounds_;
};

// The kind of a sound's file by its extension, compared without regard to case:
// 0 ".wav", 1 ".mid", 2 ".mp3", 10 anything else.
int SoundFileKind(const CSound& sound);
