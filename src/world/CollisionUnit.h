// CollisionUnit: the collision index, the pair and point tests, the queries and the position
// tests built on them.
//
// The index keeps every instance of the world's list in one of two families of buckets (the
// instances that were solid when indexed, and the others). Within a family, the bucket of
// width class k holds the boxes 8k .. 8k + 7 pixels wide, sorted by their right edge, so a
// query only looks at the entries of each bucket whose right edge falls into a narrow window
// around the box or point it asks about. The index is one module-level state; instances keep
// their own bookkeeping (width_class, index_key, indexed_solid).
//
// Boxes wider than kWidthClassLimit * 8 pixels all go to the last class, which is scanned
// without an upper window bound; the answers stay the same and a huge box cannot make the
// index allocate a bucket per 8 pixels of its width.
//
// Queries return a fresh list of the instances found, in order (solid family first, then
// ascending width class, then ascending right edge), so a caller can walk its own result
// while the actions it runs make queries of their own.
#pragma once

#include <cstddef>
#include <vector>

class CInstance;

constexpr int kFamilyBoth = 0;
constexpr int kFamilySolid = 1;
constexpr int kFamilyNonSolid = 2;
constexpr int kWidthClassLimit = 4096;

// One bucket of the index: instances in ascending order of index_key; grows by 32 entries.
class MyList {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    CInstance* Get(int i) const { return items_[static_cast<size_t>(i)]; }
    // The first position whose key is >= v (v compared as a real, so a point query can ask
    // with its unrounded coordinate).
    int LowerBound(double v) const;
    // Inserts before every entry with an equal key.
    void Insert(CInstance* instance);
    // Finds the instance from the lower bound of its key on; false when it is not here.
    bool Remove(CInstance* instance);
    // Gives the instance a new key and restores the order by local swaps: toward the front
    // while the predecessor's key is larger, then toward the back while the successor's is
    // smaller.
    void Rekey(CInstance* instance, int key_value);
    // Removes every destroyed instance, keeping the order of the others.
    void PurgeDestroyed();

private:
    int Find(const CInstance* instance, int key) const;

    std::vector<CInstance*> items_;
};

// The width class of a box: (right - left + 1) div 8, at least 0, at most kWidthClassLimit.
int WidthClass(int box_left, int box_right);

// Index maintenance, called by CInstance and CInstanceList.
void IndexInsert(CInstance* instance);
// After a box change, SetObject or SetSolid: moves the instance to the right bucket when its
// width class or solid flag changed, else re-sorts it when its right edge changed. Nothing for
// an instance that is not indexed.
void IndexUpdate(CInstance* instance);
// Takes the instance out of its bucket (not indexed afterwards).
void IndexRemove(CInstance* instance);
// Takes every destroyed instance out of every bucket.
void IndexPurgeDestroyed();
// Frees every bucket of both families. Instances still pointing into the index are not
// touched; the world's list calls this only when it frees or re-indexes all of its own.
void IndexClear();
// Read access for tests and state dumps: the number of buckets of a family (solid or not)
// and one bucket (nullptr outside).
int IndexBucketCount(bool solid);
const MyList* IndexBucket(bool solid, int width_class);

// Whether the boxes of a and b intersect (edges inclusive), a and b are different and neither
// is destroyed; refined by the masks when a's precise_mode is 1 or the setting "precise" is
// on.
bool Overlap(const CInstance* a, const CInstance* b);
// Whether the point lies in the box (compared as reals) of an instance not destroyed;
// refined by its mask as for Overlap.
bool ContainsPoint(const CInstance* instance, double px, double py);
// The per-pixel refinements; false when an image has no subimages.
bool PreciseOverlap(const CInstance* a, const CInstance* b);
bool PrecisePoint(const CInstance* instance, double px, double py);

// Every instance b with Overlap(instance, b) in the family (kFamily...); with first_only the
// scan stops at the first hit. No instance (nullptr) finds nothing.
std::vector<CInstance*> QueryInstance(const CInstance* instance, int family, bool first_only);
// Every instance with ContainsPoint(b, px, py) in the family.
std::vector<CInstance*> QueryPoint(double px, double py, int family, bool first_only);

// Position tests. self is placed at (px, py) for the test and put back exactly where it was;
// without a self nothing is found there.
// objectSpec: an object number, -1 self's object, -2 other's object (no object when other is
// absent); object numbers compare exactly, parents do not count.
bool IsFree(CInstance* self, double px, double py);
bool IsEmpty(CInstance* self, double px, double py);
bool IsMeeting(CInstance* self, const CInstance* other, int object_spec, double px, double py);
bool ObjectAt(const CInstance* self, const CInstance* other, int object_spec, double px, double py);
bool NothingAt(const CInstance* self, double px, double py);
int CountInstances(const CInstance* self, const CInstance* other, int object_spec);

// The object number an object spec names for self and other; 0 when it names none.
int ResolveObjectSpec(const CInstance* self, const CInstance* other, int object_spec);
