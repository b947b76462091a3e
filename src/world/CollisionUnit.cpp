#include "world/CollisionUnit.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

#include "resources/ImageClass.h"
#include "script/ValueClass.h"
#include "startup/SettingsUnit.h"
#include "world/InstanceClass.h"

namespace {

constexpr size_t kBucketGrowth = 32;

// A mask cell pair: the column (or row) of the first instance's mask and of the second's.
using CellPair = std::pair<int, int>;

// One family of buckets, indexed by width class, grown on demand and never shrunk until
// IndexClear. occupied has a bit per bucket that holds entries, so that a query skips runs of
// empty classes (a single wide instance creates every class below its own) 64 at a time.
struct TFamily {
    std::vector<MyList> buckets;
    std::vector<uint64_t> occupied;

    MyList& Bucket(int k) { return buckets[static_cast<size_t>(k)]; }
    // Creates the buckets up to class k.
    void Reach(int k) {
        if (buckets.size() > static_cast<size_t>(k)) return;
        buckets.resize(static_cast<size_t>(k) + 1);
        occupied.resize(buckets.size() / 64 + 1);
    }
    // Brings the bit of bucket k up to date with its count.
    void Mark(int k) {
        uint64_t bit = uint64_t(1) << (k % 64);
        uint64_t& word = occupied[static_cast<size_t>(k / 64)];
        word = Bucket(k).Count() > 0 ? word | bit : word & ~bit;
    }
    void Clear() {
        buckets.clear();
        buckets.shrink_to_fit();
        occupied.clear();
        occupied.shrink_to_fit();
    }
};

struct TCollisionState {
    // families[1]: instances solid when indexed; families[0]: the others.
    std::array<TFamily, 2> families;
    // Scratch of the precise test, kept to avoid allocating per test.
    std::vector<CellPair> columns;
    std::vector<CellPair> rows;
};

// Never destroyed: the world's instance list is a global of another module whose destructor
// runs at exit and empties the index, in whatever order the globals go.
TCollisionState& Collision = *new TCollisionState;

TFamily& Family(bool solid) {
    return Collision.families[solid ? 1 : 0];
}

} // namespace

// --- MyList ------------------------------------------------------------------------------

int MyList::LowerBound(double v) const {
    int n = Count();
    if (n == 0 || items_[0]->index_key >= v) return 0;
    int lo = 0;
    int hi = n;
    while (lo < hi - 1) {
        int mid = (lo + hi) / 2;
        if (v <= items_[static_cast<size_t>(mid)]->index_key)
            hi = mid;
        else
            lo = mid;
    }
    return hi;
}

int MyList::Find(const CInstance* instance, int key) const {
    for (int i = LowerBound(key); i < Count(); ++i)
        if (items_[static_cast<size_t>(i)] == instance) return i;
    return -1;
}

void MyList::Insert(CInstance* instance) {
    if (items_.size() == items_.capacity()) items_.reserve(items_.capacity() + kBucketGrowth);
    items_.insert(items_.begin() + LowerBound(instance->index_key), instance);
}

bool MyList::Remove(CInstance* instance) {
    int at = Find(instance, instance->index_key);
    if (at < 0) return false;
    items_.erase(items_.begin() + at);
    return true;
}

void MyList::Rekey(CInstance* instance, int key_value) {
    // Found under the key it is still sorted by, then moved under the new one.
    int at = Find(instance, instance->index_key);
    instance->index_key = key_value;
    if (at < 0) {
        Insert(instance);
        return;
    }
    auto key = [this](int i) { return items_[static_cast<size_t>(i)]->index_key; };
    int k = key_value;
    while (at > 0 && key(at - 1) > k) {
        std::swap(items_[static_cast<size_t>(at)], items_[static_cast<size_t>(at) - 1]);
        --at;
    }
    while (at < Count() - 1 && key(at + 1) < k) {
        std::swap(items_[static_cast<size_t>(at)], items_[static_cast<size_t>(at) + 1]);
        ++at;
    }
}

void MyList::PurgeDestroyed() {
    std::erase_if(items_, [](CInstance* i) {
        if (i->destroyed) i->width_class = -1;
        return i->destroyed;
    });
}

// --- Index maintenance -------------------------------------------------------------------

int WidthClass(int box_left, int box_right) {
    int64_t k = (static_cast<int64_t>(box_right) - box_left + 1) / 8;
    return static_cast<int>(std::clamp<int64_t>(k, 0, kWidthClassLimit));
}

void IndexInsert(CInstance* instance) {
    if (instance->width_class >= 0) IndexRemove(instance);
    int k = WidthClass(instance->box_left, instance->box_right);
    instance->width_class = k;
    instance->index_key = instance->box_right;
    instance->indexed_solid = instance->solid;
    TFamily& family = Family(instance->solid);
    family.Reach(k);
    family.Bucket(k).Insert(instance);
    family.Mark(k);
}

void IndexUpdate(CInstance* instance) {
    if (instance->width_class < 0) return;
    int k = WidthClass(instance->box_left, instance->box_right);
    if (k != instance->width_class || instance->solid != instance->indexed_solid) {
        IndexRemove(instance);
        IndexInsert(instance);
        return;
    }
    if (instance->box_right == instance->index_key) return;
    TFamily& family = Family(instance->indexed_solid);
    family.Bucket(k).Rekey(instance, instance->box_right);
    family.Mark(k);
}

void IndexRemove(CInstance* instance) {
    if (instance->width_class < 0) return;
    TFamily& family = Family(instance->indexed_solid);
    int k = instance->width_class;
    if (static_cast<size_t>(k) < family.buckets.size() && family.Bucket(k).Remove(instance))
        family.Mark(k);
    instance->width_class = -1;
}

void IndexPurgeDestroyed() {
    for (TFamily& family : Collision.families) {
        for (size_t k = 0; k < family.buckets.size(); ++k) {
            family.buckets[k].PurgeDestroyed();
            family.Mark(static_cast<int>(k));
        }
    }
}

void IndexClear() {
    for (TFamily& family : Collision.families) {
        for (const MyList& bucket : family.buckets)
            for (int i = 0; i < bucket.Count(); ++i) bucket.Get(i)->width_class = -1;
        family.Clear();
    }
}

int IndexBucketCount(bool solid) {
    return static_cast<int>(Family(solid).buckets.size());
}

const MyList* IndexBucket(bool solid, int width_class) {
    TFamily& family = Family(solid);
    if (width_class < 0 || static_cast<size_t>(width_class) >= family.buckets.size())
        return nullptr;
    return &family.Bucket(width_class);
}

// --- Pair and point tests ----------------------------------------------------------------

namespace {

bool UsesMasks(const CInstance* instance) {
    return instance->precise_mode == 1 || Settings.precise;
}

// The instance's mask and subimage for a precise test; false when it has no image to test
// (no subimages, no object) or a scale that maps no pixel (zero or not finite).
bool MaskOf(const CInstance* instance, const CImageMask*& mask, const CMask*& frame) {
    if (instance->SubimageCount() <= 0) return false;
    double s = instance->image_scale;
    if (s == 0 || !std::isfinite(s)) return false;
    mask = GetMask(instance->object);
    int sub = instance->Subimage();
    if (!mask || sub < 0 || sub >= mask->count) return false;
    frame = &mask->masks[static_cast<size_t>(sub)];
    return true;
}

// Beyond any room pixel a box can reach (boxes are ints).
constexpr double kFarPixel = 4294967296.0;

// One mask's placement along an axis: room pixel c shows cell floor((c - origin) / scale).
struct TAxis {
    double origin;
    double scale;
    int size;

    // The cell of room pixel c, unbounded.
    double Cell(int64_t c) const { return std::floor((static_cast<double>(c) - origin) / scale); }
    // The cell of room pixel c within the mask, -1 outside.
    int CellIn(int64_t c) const {
        double cell = Cell(c);
        return cell >= 0 && cell < size ? static_cast<int>(cell) : -1;
    }
    // The room pixels that can show a cell of the mask, widened by one on each side.
    double First() const { return std::floor(origin + std::min(0.0, size * scale)) - 1; }
    double Last() const { return std::ceil(origin + std::max(0.0, size * scale)) + 1; }
    // A room pixel after c up to which every pixel shows c's cell: the jump aims just short
    // of the cell's edge, and is taken only when the pixel before the target still shows c's
    // cell (the cell is monotone in the pixel, so nothing in between can differ); else c + 1.
    int64_t NextChange(int64_t c) const {
        double cell = Cell(c);
        double edge = origin + (scale > 0 ? cell + 1 : cell) * scale;
        double next = std::min(std::floor(edge) - 1, kFarPixel);
        if (!(next > static_cast<double>(c) + 1)) return c + 1;
        int64_t target = static_cast<int64_t>(next);
        return Cell(target - 1) == cell ? target : c + 1;
    }
};

// The distinct pairs of cells that the room pixels lo..hi show in both masks, in order. The
// walk jumps from one cell edge to the next, so its length follows the mask sizes, not the
// scaled box.
void CellPairs(int lo, int hi, const TAxis& a, const TAxis& b, std::vector<CellPair>& out) {
    out.clear();
    double first = std::max({static_cast<double>(lo), a.First(), b.First()});
    double last = std::min({static_cast<double>(hi), a.Last(), b.Last()});
    for (int64_t c = static_cast<int64_t>(first); c <= static_cast<int64_t>(last);
         c = std::min(a.NextChange(c), b.NextChange(c))) {
        CellPair pair{a.CellIn(c), b.CellIn(c)};
        if (pair.first < 0 || pair.second < 0) continue;
        if (out.empty() || out.back() != pair) out.push_back(pair);
    }
}

} // namespace

bool PreciseOverlap(const CInstance* a, const CInstance* b) {
    const CImageMask* mask_a = nullptr;
    const CImageMask* mask_b = nullptr;
    const CMask* frame_a = nullptr;
    const CMask* frame_b = nullptr;
    if (!MaskOf(a, mask_a, frame_a) || !MaskOf(b, mask_b, frame_b)) return false;
    int left = std::max(a->box_left, b->box_left);
    int right = std::min(a->box_right, b->box_right);
    int top = std::max(a->box_top, b->box_top);
    int bottom = std::min(a->box_bottom, b->box_bottom);
    CellPairs(left, right, {double(RoundToInt(a->x)), a->image_scale, mask_a->width},
              {double(RoundToInt(b->x)), b->image_scale, mask_b->width}, Collision.columns);
    CellPairs(top, bottom, {double(RoundToInt(a->y)), a->image_scale, mask_a->height},
              {double(RoundToInt(b->y)), b->image_scale, mask_b->height}, Collision.rows);
    for (const CellPair& column : Collision.columns)
        for (const CellPair& row : Collision.rows)
            if (frame_a->At(column.first, row.first) && frame_b->At(column.second, row.second))
                return true;
    return false;
}

bool PrecisePoint(const CInstance* instance, double px, double py) {
    const CImageMask* mask = nullptr;
    const CMask* frame = nullptr;
    if (!MaskOf(instance, mask, frame)) return false;
    double column = std::floor((px - instance->x) / instance->image_scale);
    double row = std::floor((py - instance->y) / instance->image_scale);
    if (!(column >= 0 && column < mask->width && row >= 0 && row < mask->height)) return false;
    return frame->At(static_cast<int>(column), static_cast<int>(row));
}

bool Overlap(const CInstance* a, const CInstance* b) {
    if (b->box_bottom < a->box_top || a->box_bottom < b->box_top || b->box_right < a->box_left ||
        a->box_right < b->box_left)
        return false;
    if (a == b || a->destroyed || b->destroyed) return false;
    return UsesMasks(a) ? PreciseOverlap(a, b) : true;
}

bool ContainsPoint(const CInstance* instance, double px, double py) {
    if (!(instance->box_top <= py && py <= instance->box_bottom && instance->box_left <= px &&
          px <= instance->box_right))
        return false;
    if (instance->destroyed) return false;
    return UsesMasks(instance) ? PrecisePoint(instance, px, py) : true;
}

// --- Queries -----------------------------------------------------------------------------

namespace {

// The families a query visits, solid first.
template <class Visit> bool ForEachFamily(int family, Visit&& visit) {
    if (family != kFamilyNonSolid && visit(Family(true))) return true;
    if (family != kFamilySolid && visit(Family(false))) return true;
    return false;
}

// Walks the occupied buckets of the family in ascending class; in the bucket of class k, the
// entries from the lower bound of low while their key is at most high + 8 (k + 1) (the last
// class: to its end). Calls hit(entry) for those test(entry) accepts; stops when hit returns
// true.
template <class Test, class Hit>
bool ScanBuckets(const TFamily& family, double low, double high, Test&& test, Hit&& hit) {
    for (size_t w = 0; w < family.occupied.size(); ++w) {
        for (uint64_t bits = family.occupied[w]; bits != 0; bits &= bits - 1) {
            int k = static_cast<int>(w * 64) + std::countr_zero(bits);
            const MyList& bucket = family.buckets[static_cast<size_t>(k)];
            bool bounded = k < kWidthClassLimit;
            double last = high + 8.0 * (k + 1);
            for (int i = bucket.LowerBound(low); i < bucket.Count(); ++i) {
                CInstance* entry = bucket.Get(i);
                if (bounded && !(entry->index_key <= last)) break;
                if (test(entry) && hit(entry)) return true;
            }
        }
    }
    return false;
}

// Calls hit(b) for every b overlapping instance, in query order; stops when hit returns true.
template <class Hit> bool ScanInstance(const CInstance* instance, int family, Hit&& hit) {
    if (!instance) return false;
    auto test = [instance](const CInstance* entry) { return Overlap(instance, entry); };
    return ForEachFamily(family, [&](const TFamily& buckets) {
        return ScanBuckets(buckets, instance->box_left, instance->box_right, test, hit);
    });
}

template <class Hit> bool ScanPoint(double px, double py, int family, Hit&& hit) {
    auto test = [px, py](const CInstance* entry) { return ContainsPoint(entry, px, py); };
    return ForEachFamily(
        family, [&](const TFamily& buckets) { return ScanBuckets(buckets, px, px, test, hit); });
}

} // namespace

std::vector<CInstance*> QueryInstance(const CInstance* instance, int family, bool first_only) {
    std::vector<CInstance*> found;
    ScanInstance(instance, family, [&](CInstance* hit) {
        found.push_back(hit);
        return first_only;
    });
    return found;
}

std::vector<CInstance*> QueryPoint(double px, double py, int family, bool first_only) {
    std::vector<CInstance*> found;
    ScanPoint(px, py, family, [&](CInstance* hit) {
        found.push_back(hit);
        return first_only;
    });
    return found;
}

// --- Position tests ----------------------------------------------------------------------

namespace {

// Places self at (px, py), runs the scan, and puts self back where it was.
template <class Hit> bool ScanPlaced(CInstance* self, double px, double py, int family, Hit&& hit) {
    if (!self) return false;
    double x = self->x;
    double y = self->y;
    self->SetPosition(px, py);
    bool stopped = ScanInstance(self, family, hit);
    self->SetPosition(x, y);
    return stopped;
}

} // namespace

int ResolveObjectSpec(const CInstance* self, const CInstance* other, int object_spec) {
    if (object_spec == -1) return self ? self->object : 0;
    if (object_spec == -2) return other ? other->object : 0;
    return object_spec;
}

bool IsFree(CInstance* self, double px, double py) {
    return !ScanPlaced(self, px, py, kFamilySolid, [](CInstance*) { return true; });
}

bool IsEmpty(CInstance* self, double px, double py) {
    return !ScanPlaced(self, px, py, kFamilyBoth, [](CInstance*) { return true; });
}

bool IsMeeting(CInstance* self, const CInstance* other, int object_spec, double px, double py) {
    int wanted = ResolveObjectSpec(self, other, object_spec);
    return ScanPlaced(self, px, py, kFamilyBoth,
                      [wanted](CInstance* hit) { return hit->object == wanted; });
}

bool ObjectAt(const CInstance* self, const CInstance* other, int object_spec, double px,
              double py) {
    int wanted = ResolveObjectSpec(self, other, object_spec);
    return ScanPoint(px, py, kFamilyBoth,
                     [wanted](CInstance* hit) { return hit->object == wanted; });
}

bool NothingAt(const CInstance* self, double px, double py) {
    return !ScanPoint(px, py, kFamilyBoth, [self](CInstance* hit) { return hit != self; });
}

int CountInstances(const CInstance* self, const CInstance* other, int object_spec) {
    int wanted = ResolveObjectSpec(self, other, object_spec);
    int count = 0;
    for (int i = 1; i <= InstanceList.Count(); ++i) {
        const CInstance* instance = InstanceList.Get(i);
        if (!instance->destroyed && instance->object == wanted) ++count;
    }
    return count;
}
