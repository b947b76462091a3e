#include "RoomDrawFixture.h"

#include <unistd.h>

std::vector<RDrawRun> RoomDrawTest::runs;
bool RoomDrawTest::redraw_inside = false;

namespace {

bool RecordDraw(CInstance* self, CInstance* /*other*/, const CAction& /*action*/) {
    RoomDrawTest::runs_for_test().push_back(RDrawRun{self->id, SelectedView()});
    return true;
}

} // namespace
