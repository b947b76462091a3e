// Runs the game-file loader on arbitrary bytes. Whatever the bytes, loading must end with a
// status and a message, never crash, hang or allocate without bound; and what was loaded must
// be safe to use and write back: a loaded game written out and loaded again writes the same
// bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/Dialogs.h"
#include "resources/ImageClass.h"
#include "resources/ObjectClass.h"
#include "resources/RoomClass.h"
#include "sound/SoundClass.h"
#include "startup/RunnerUnit.h"
#include "startup/StreamClass.h"

namespace {

// The game is named after a folder that does not exist, so no companion file is found.
const char* const kGamePath = "/nonexistent-fuzz-folder/fuzz.vlk";

// Frames larger than this are left out: a frame's size comes from the record, not from the
// bytes, and filling a huge one only slows the run down.
const int64_t kMaxFramePixels = 1 << 20;

bool Readable(TLoadStatus status) {
    return status == TLoadStatus::Loaded || status == TLoadStatus::CheckFailed;
}

std::vector<uint8_t> SaveLoadedGame() {
    CStream out;
    SaveGameToStream(out, LoadInfo.version, LoadInfo.check_factor, LoadInfo.check_value);
    return out.Bytes();
}

// Walks what the running game would walk: events through the parent chains, the Meeting
// lookup up the other object's chain, decoded subimages, frames and masks.
void UseObjects() {
    const int count = ObjectList.Count();
    for (int index = 1; index <= count; ++index) {
        const CObject& object = *ObjectList.Get(index);
        for (int kind = -1; kind <= kEventKindCount; ++kind) {
            object.HasEvents(kind);
            object.GetEvent(kind, 0);
            object.GetEvent(kind, kMaxEventSub);
        }
        for (int other = 0; other <= count + 1; ++other) object.GetMeetingEvent(other);
        const CImage& image = object.image;
        for (int i = 0; i < image.count; ++i) {
            image.GetBitmap(i);
            if (int64_t(image.width) * image.height <= kMaxFramePixels) image.GetFrame(i);
        }
        ComputeImageMask(image);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    UseRecordingDialogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetDialogs();
    LoadGameFromBytes(std::vector<uint8_t>(data, data + size), kGamePath);
    // A load that did not succeed has said why.
    if (LoadInfo.status != TLoadStatus::Loaded && RecordedDialogs().empty()) std::abort();
    if (!Readable(LoadInfo.status)) return 0;
    UseObjects();

    // Written out and read again, a loaded game writes the same bytes.
    std::vector<uint8_t> first = SaveLoadedGame();
    LoadGameFromBytes(first, kGamePath);
    if (!Readable(LoadInfo.status) || SaveLoadedGame() != first) std::abort();
    InitGameData();
    return 0;
}
