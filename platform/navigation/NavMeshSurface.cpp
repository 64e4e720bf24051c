#include "platform/navigation/NavMeshSurface.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshWalkable.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <DetourCrowd.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace platform {
namespace {

// A grid larger than this is almost surely a typo in a floor size or the cell size; refuse it
// rather than stall the frame for seconds.
constexpr long long kMaxCells = 2048LL * 2048LL;
constexpr int kQueryNodes = 2048;
constexpr int kMinCrowdCapacity = 32;

/// Passes Recast's own complaints on to our log, naming the surface.
class BuildContext final : public rcContext {
public:
    explicit BuildContext(const std::string& where) : rcContext(true), _where(where) { enableTimer(false); }

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR)
            Log::Errorf("NavMeshSurface '{}': {}", _where, std::string_view(msg, static_cast<std::size_t>(len)));
    }

private:
    const std::string& _where;
};

template <class T, void (*Free)(T*)>
struct RecastPtr {
    T* p;
    explicit RecastPtr(T* ptr) : p(ptr) {}
    ~RecastPtr() { Free(p); }
    RecastPtr(const RecastPtr&) = delete;
    RecastPtr& operator=(const RecastPtr&) = delete;
    T& operator*() const { return *p; }
    T* operator->() const { return p; }
};

/// A collider that moves with a body or an agent is not part of the level's layout.
bool Moves(const Collider& collider, const SceneObject& surfaceObject) {
    for (const Transform* t = &collider.GetTransform(); t; t = t->Parent()) {
        const SceneObject& o = t->Object();
        if (o.GetComponent<NavMeshAgent>() || o.GetComponent<Rigidbody>()) return true;
        if (&o == &surfaceObject) break;
    }
    return false;
}

const dtQueryFilter& WalkFilter() {
    static const dtQueryFilter filter;
    return filter;
}

/// Obstacle-avoidance profiles by importance: the first hold their course, the last give way.
void SetAvoidanceProfiles(dtCrowd& crowd) {
    for (int k = 0; k < DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS; ++k) {
        const float t = static_cast<float>(k) / (DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS - 1);
        dtObstacleAvoidanceParams p{};
        p.velBias = 0.5f;
        p.weightDesVel = 4.0f - 3.0f * t;
        p.weightCurVel = 0.75f;
        p.weightSide = 0.75f;
        p.weightToi = 0.2f + 3.3f * t;
        p.horizTime = 2.5f;
        p.gridSize = 33;
        p.adaptiveDivs = 5;  // odd: with an even count Detour leaves one sample unset, and runs differ
        p.adaptiveRings = 2;
        p.adaptiveDepth = 1;
        crowd.setObstacleAvoidanceParams(k, &p);
    }
}

/// Whether `p` lies within `grow` of the polygon `outline` (either winding) or inside it.
bool Covers(const std::vector<glm::vec2>& outline, glm::vec2 p, float grow) {
    const float grow2 = grow * grow;
    bool inside = false;
    for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const glm::vec2 a = outline[j], b = outline[i];
        const glm::vec2 ab = b - a, ap = p - a;
        const float len2 = glm::dot(ab, ab);
        const float t = len2 > 0.0f ? std::clamp(glm::dot(ap, ab) / len2, 0.0f, 1.0f) : 0.0f;
        const glm::vec2 off = ap - t * ab;
        if (glm::dot(off, off) <= grow2) return true;
        if ((a.y > p.y) != (b.y > p.y) && ap.x < ab.x * ap.y / ab.y) inside = !inside;
    }
    return inside;
}

/// Makes every column whose cell centre `Covers` says is under the footprint unwalkable.
void CutFootprint(rcCompactHeightfield& chf, const std::vector<glm::vec2>& outline, float grow) {
    glm::vec2 lo = outline[0], hi = outline[0];
    for (glm::vec2 p : outline) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const auto cell = [&](float v, float origin, int count) {
        return std::clamp(static_cast<int>(std::floor((v - origin) / chf.cs)), 0, count - 1);
    };
    const int x0 = cell(lo.x - grow, chf.bmin[0], chf.width), x1 = cell(hi.x + grow, chf.bmin[0], chf.width);
    const int z0 = cell(lo.y - grow, chf.bmin[2], chf.height), z1 = cell(hi.y + grow, chf.bmin[2], chf.height);
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const glm::vec2 centre(chf.bmin[0] + (static_cast<float>(x) + 0.5f) * chf.cs,
                                   chf.bmin[2] + (static_cast<float>(z) + 0.5f) * chf.cs);
            if (!Covers(outline, centre, grow)) continue;
            const rcCompactCell& c = chf.cells[x + z * chf.width];
            for (unsigned int i = c.index, end = c.index + c.count; i < end; ++i) chf.areas[i] = RC_NULL_AREA;
        }
}

/// Adds a span to every column whose cell centre lies on one of the floor triangles, at the
/// triangle's height there. Floors are few large planes, for which this is about twice as quick
/// as clipping each triangle against every cell.
bool RasterizeFloor(rcContext& ctx, const std::vector<float>& verts, const std::vector<unsigned char>& areas,
                    int mergeClimb, rcHeightfield& hf) {
    const float ics = 1.0f / hf.cs, ich = 1.0f / hf.ch;
    for (std::size_t t = 0; t < areas.size(); ++t) {
        const float* v = &verts[9 * t];
        const glm::vec3 a(v[0], v[1], v[2]), b(v[3], v[4], v[5]), c(v[6], v[7], v[8]);
        // Barycentric weights on the floor plane; the triangle's height interpolates its corners.
        const float det = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
        if (std::abs(det) < 1e-12f) continue;  // seen edge-on from above: no floor to stand on
        const auto column = [&](float w, float origin, int count) {
            return std::clamp(static_cast<int>(std::floor((w - origin) * ics)), 0, count - 1);
        };
        const int x0 = column(std::min({a.x, b.x, c.x}), hf.bmin[0], hf.width);
        const int x1 = column(std::max({a.x, b.x, c.x}), hf.bmin[0], hf.width);
        const int z0 = column(std::min({a.z, b.z, c.z}), hf.bmin[2], hf.height);
        const int z1 = column(std::max({a.z, b.z, c.z}), hf.bmin[2], hf.height);
        constexpr float kEdge = -1e-5f;  // a centre on the shared diagonal belongs to both halves
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                const float px = hf.bmin[0] + (static_cast<float>(x) + 0.5f) * hf.cs;
                const float pz = hf.bmin[2] + (static_cast<float>(z) + 0.5f) * hf.cs;
                const float wb = ((px - a.x) * (c.z - a.z) - (c.x - a.x) * (pz - a.z)) / det;
                const float wc = ((b.x - a.x) * (pz - a.z) - (px - a.x) * (b.z - a.z)) / det;
                if (wb < kEdge || wc < kEdge || wb + wc > 1.0f - kEdge) continue;
                const float y = (a.y + wb * (b.y - a.y) + wc * (c.y - a.y) - hf.bmin[1]) * ich;
                const int top = std::clamp(static_cast<int>(std::ceil(y)), 1, RC_SPAN_MAX_HEIGHT);
                const int bottom = std::clamp(static_cast<int>(std::floor(y)), 0, top - 1);
                if (!rcAddSpan(&ctx, hf, x, z, static_cast<unsigned short>(bottom), static_cast<unsigned short>(top),
                               areas[t], mergeClimb))
                    return false;
            }
    }
    return true;
}

struct NewMesh {
    dtNavMesh* nav = nullptr;
    dtNavMeshQuery* query = nullptr;
    int polygons = 0;
};

}  // namespace

NavMeshSurface::NavMeshSurface() = default;

NavMeshSurface::~NavMeshSurface() { FreeMesh(); }

void NavMeshSurface::FreeMesh() {
    // The crowd and the query point into the mesh: they go first.
    dtFreeCrowd(_crowd);
    dtFreeNavMeshQuery(_query);
    dtFreeNavMesh(_navMesh);
    _crowd = nullptr;
    _query = nullptr;
    _navMesh = nullptr;
    _polygons = 0;
    _crowdCapacity = 0;
    _crowdRadius = 0.0f;
}

bool NavMeshSurface::HasNavMesh() const { return _navMesh != nullptr; }
int NavMeshSurface::PolygonCount() const { return _polygons; }

/// The floor as voxels, eroded by the agent radius, kept from one build to the next: obstacles
/// come and go far more often than floors do.
struct NavMeshSurface::FloorCache {
    std::vector<float> key;  // the settings and floor triangles the voxels were made from
    rcConfig cfg{};
    rcCompactHeightfield* voxels = nullptr;
    // The voxels' areas as made; a build marks obstacles (and regions) into the voxels.
    std::vector<unsigned char> areas;

    FloorCache() = default;
    FloorCache(const FloorCache&) = delete;
    FloorCache& operator=(const FloorCache&) = delete;
    ~FloorCache() { rcFreeCompactHeightfield(voxels); }
    void Restore() {
        std::copy(areas.begin(), areas.end(), voxels->areas);
        for (int i = 0; i < voxels->spanCount; ++i) voxels->spans[i].reg = 0;
    }
};

rcCompactHeightfield* NavMeshSurface::FloorVoxels(rcContext& ctx, const std::string& where) {
    // Floor: two triangles per walkable rectangle, wound so their normal points up.
    std::vector<NavMeshWalkable*> floors;
    GetObject().GetComponentsInChildren(floors);
    std::vector<float> verts;  // three corners per triangle
    std::vector<unsigned char> areas;
    const float minUp = std::cos(glm::radians(std::clamp(_agentSlope, 0.0f, 90.0f)));
    for (NavMeshWalkable* floor : floors) {
        if (!floor->IsActiveAndEnabled()) continue;
        const auto c = floor->WorldCorners();
        for (int tri = 0; tri < 2; ++tri) {
            glm::vec3 a = c[0], b = c[tri + 1], d = c[tri + 2];
            glm::vec3 n = glm::cross(d - a, b - a);
            if (n.y < 0.0f) {
                std::swap(b, d);
                n = -n;
            }
            const float len = glm::length(n);
            if (len < 1e-8f) continue;  // a floor of no area
            for (const glm::vec3& v : {a, b, d}) verts.insert(verts.end(), {v.x, v.y, v.z});
            areas.push_back(n.y / len >= minUp - 1e-6f ? RC_WALKABLE_AREA : RC_NULL_AREA);
        }
    }
    if (areas.empty()) {
        Log::Warningf("NavMeshSurface '{}': no walkable floor (an active NavMeshWalkable) on it or below it", where);
        return nullptr;
    }

    std::vector<float> key = {_cellSize, _cellHeight, _agentHeight, _agentClimb, _agentRadius, _agentSlope};
    key.insert(key.end(), verts.begin(), verts.end());
    key.insert(key.end(), areas.begin(), areas.end());
    if (_floor && _floor->key == key) {
        _floor->Restore();
        return _floor->voxels;
    }
    _floor.reset();

    auto floor = std::make_unique<FloorCache>();
    rcConfig& cfg = floor->cfg;
    cfg.cs = _cellSize;
    cfg.ch = _cellHeight;
    cfg.walkableSlopeAngle = _agentSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(_agentHeight / _cellHeight - 1e-4f));
    cfg.walkableClimb = static_cast<int>(std::floor(_agentClimb / _cellHeight + 1e-4f));
    cfg.walkableRadius = static_cast<int>(std::ceil(_agentRadius / _cellSize - 1e-4f));
    cfg.maxEdgeLen = static_cast<int>(12.0f / _cellSize);
    cfg.maxSimplificationError = 1.3f;
    // Islands under 2 m² are dropped; regions under 4 m² join a neighbour. Small regions keep
    // outlines short, which the polygon step pays for by the cube of their length.
    cfg.minRegionArea = static_cast<int>(2.0f / (_cellSize * _cellSize));
    cfg.mergeRegionArea = static_cast<int>(4.0f / (_cellSize * _cellSize));
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    rcCalcBounds(verts.data(), static_cast<int>(verts.size() / 3), cfg.bmin, cfg.bmax);
    // Recast puts the walkable top at the cell boundary at or above a floor; starting the grid a
    // hair above one cell below the lowest floor puts that floor exactly on a boundary. Above
    // the highest floor there is room for the agents' clearance.
    cfg.bmin[1] -= _cellHeight * 0.999f;
    cfg.bmax[1] += _agentHeight + _cellHeight;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    const long long cells = static_cast<long long>(cfg.width) * cfg.height;
    if (cells > kMaxCells) {
        Log::Errorf(
            "NavMeshSurface '{}': the floor spans {:.1f} x {:.1f} m, {} cells of {} m; more than {} (raise "
            "_cellSize or shrink the floor)",
            where, cfg.bmax[0] - cfg.bmin[0], cfg.bmax[2] - cfg.bmin[2], cells, _cellSize, kMaxCells);
        return nullptr;
    }

    RecastPtr<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
    if (!rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return nullptr;
    if (!RasterizeFloor(ctx, verts, areas, cfg.walkableClimb, *solid)) return nullptr;
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
    floor->voxels = rcAllocCompactHeightfield();
    if (!floor->voxels ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *floor->voxels))
        return nullptr;
    // The floor's edges keep agents a radius away; obstacles are grown by the radius instead, so
    // this erosion holds for every build on this floor.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *floor->voxels)) return nullptr;
    const rcCompactHeightfield& v = *floor->voxels;
    floor->areas.assign(v.areas, v.areas + v.spanCount);
    floor->key = std::move(key);
    _floor = std::move(floor);
    return _floor->voxels;
}

bool NavMeshSurface::BuildNavMesh() {
    const std::string where = GetObject().Path();
    BuildContext ctx(where);
    NewMesh built;
    [&] {
        if (!(_cellSize > 0.0f) || !(_cellHeight > 0.0f) || !(_agentHeight > 0.0f) || !(_agentRadius >= 0.0f) ||
            !(_agentClimb >= 0.0f)) {
            Log::Errorf(
                "NavMeshSurface '{}': _cellSize, _cellHeight and _agentHeight must be above 0 and _agentRadius, "
                "_agentClimb not below 0 (got {}, {}, {}, {}, {})",
                where, _cellSize, _cellHeight, _agentHeight, _agentRadius, _agentClimb);
            return;
        }
        rcCompactHeightfield* chf = FloorVoxels(ctx, where);
        if (!chf) return;
        const rcConfig& cfg = _floor->cfg;

        // Obstacles cut their footprint, grown by the agent radius, out of the eroded floor at
        // every height, as they block bodies in the floor-plane physics.
        std::vector<Collider*> colliders;
        GetObject().GetComponentsInChildren(colliders);
        std::vector<glm::vec2> outline;
        for (Collider* collider : colliders) {
            if (!collider->IsActiveAndEnabled() || collider->IsTrigger() || Moves(*collider, GetObject())) continue;
            outline.clear();
            collider->Footprint(outline);
            if (outline.size() >= 3) CutFootprint(*chf, outline, _agentRadius);
        }

        if (!rcBuildRegionsMonotone(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return;
        RecastPtr<rcContourSet, rcFreeContourSet> contours(rcAllocContourSet());
        if (!rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) return;
        RecastPtr<rcPolyMesh, rcFreePolyMesh> mesh(rcAllocPolyMesh());
        if (!rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *mesh)) return;
        if (mesh->npolys == 0) {
            Log::Warningf("NavMeshSurface '{}': obstacles and the agent radius leave no walkable floor", where);
            return;
        }
        for (int i = 0; i < mesh->npolys; ++i) mesh->flags[i] = 1;  // walkable: the query filter's default

        dtNavMeshCreateParams params{};
        params.verts = mesh->verts;
        params.vertCount = mesh->nverts;
        params.polys = mesh->polys;
        params.polyAreas = mesh->areas;
        params.polyFlags = mesh->flags;
        params.polyCount = mesh->npolys;
        params.nvp = mesh->nvp;
        // No height detail: floors are planes, so a polygon's corners give every height on it.
        params.walkableHeight = _agentHeight;
        params.walkableRadius = _agentRadius;
        params.walkableClimb = _agentClimb;
        rcVcopy(params.bmin, mesh->bmin);
        rcVcopy(params.bmax, mesh->bmax);
        params.cs = cfg.cs;
        params.ch = cfg.ch;
        params.buildBvTree = true;
        unsigned char* data = nullptr;
        int size = 0;
        if (!dtCreateNavMeshData(&params, &data, &size)) {
            Log::Errorf(
                "NavMeshSurface '{}': the mesh has {} vertices and {} polygons, too many for one navigation tile "
                "(at most 65535 vertices; raise _cellSize)",
                where, mesh->nverts, mesh->npolys);
            return;
        }
        dtNavMesh* nav = dtAllocNavMesh();
        if (!nav || dtStatusFailed(nav->init(data, size, DT_TILE_FREE_DATA))) {
            dtFree(data);
            dtFreeNavMesh(nav);
            Log::Errorf("NavMeshSurface '{}': Detour refused the mesh data", where);
            return;
        }
        dtNavMeshQuery* query = dtAllocNavMeshQuery();
        if (!query || dtStatusFailed(query->init(nav, kQueryNodes))) {
            dtFreeNavMeshQuery(query);
            dtFreeNavMesh(nav);
            Log::Errorf("NavMeshSurface '{}': could not set up path queries", where);
            return;
        }
        built = {nav, query, mesh->npolys};
    }();

    // The agents leave the old mesh before it goes, then join the new one where they stand.
    std::vector<std::pair<NavMeshAgent*, glm::vec3>> moved;
    moved.reserve(_agents.size());
    while (!_agents.empty()) {
        NavMeshAgent* agent = _agents.back();
        moved.emplace_back(agent, agent->Leave());
    }
    FreeMesh();
    _navMesh = built.nav;
    _query = built.query;
    _polygons = built.polygons;
    for (auto it = moved.rbegin(); it != moved.rend(); ++it)
        it->first->Place(it->first->GetTransform().Position(), it->second);
    if (_navigation) _navigation->PlaceAgents();
    Built.Raise(*this);
    return _navMesh != nullptr;
}

bool NavMeshSurface::FindNearest(glm::vec3 point, glm::vec3 halfExtents, dtPolyRef& ref, glm::vec3& nearest) const {
    if (!_query) return false;
    ref = 0;
    float out[3];
    if (dtStatusFailed(_query->findNearestPoly(&point.x, &halfExtents.x, &WalkFilter(), &ref, out)) || !ref)
        return false;
    nearest = {out[0], out[1], out[2]};
    return true;
}

bool NavMeshSurface::SamplePosition(glm::vec3 point, float maxDistance, glm::vec3& onMesh) const {
    dtPolyRef ref;
    glm::vec3 nearest;
    if (maxDistance < 0.0f || !FindNearest(point, glm::vec3(maxDistance), ref, nearest)) return false;
    // The search box reaches further along its diagonals than the distance asked for.
    if (glm::distance(point, nearest) > maxDistance + 1e-4f) return false;
    onMesh = nearest;
    return true;
}

bool NavMeshSurface::CalculatePath(glm::vec3 start, glm::vec3 end, std::vector<glm::vec3>& corners) const {
    constexpr int kMaxPolys = 256;
    constexpr int kMaxCorners = 64;
    corners.clear();
    const glm::vec3 reach(kReachHorizontal, kReachVertical, kReachHorizontal);
    dtPolyRef from = 0;
    dtPolyRef to = 0;
    glm::vec3 a;
    glm::vec3 b;
    if (!FindNearest(start, reach, from, a) || !FindNearest(end, reach, to, b)) return false;
    dtPolyRef polys[kMaxPolys];
    int polyCount = 0;
    if (dtStatusFailed(_query->findPath(from, to, &a.x, &b.x, &WalkFilter(), polys, &polyCount, kMaxPolys)) ||
        polyCount == 0)
        return false;
    // A partial path ends on the polygon nearest to the goal: aim at its closest point.
    if (polys[polyCount - 1] != to) _query->closestPointOnPoly(polys[polyCount - 1], &b.x, &b.x, nullptr);
    float points[kMaxCorners * 3];
    int count = 0;
    if (dtStatusFailed(
            _query->findStraightPath(&a.x, &b.x, polys, polyCount, points, nullptr, nullptr, &count, kMaxCorners)) ||
        count == 0)
        return false;
    corners.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) corners.emplace_back(points[3 * i], points[3 * i + 1], points[3 * i + 2]);
    return true;
}

bool NavMeshSurface::ReserveAgent(float radius) {
    if (!_navMesh) return false;
    const int needed = static_cast<int>(_agents.size()) + 1;
    radius = std::max(radius, _agentRadius);
    if (_crowd && needed <= _crowdCapacity && radius <= _crowdRadius) return true;

    std::vector<std::pair<NavMeshAgent*, glm::vec3>> moved;
    moved.reserve(_agents.size());
    while (!_agents.empty()) {
        NavMeshAgent* agent = _agents.back();
        moved.emplace_back(agent, agent->Leave());
    }
    dtFreeCrowd(_crowd);
    _crowdCapacity = std::max({needed, _crowdCapacity * 2, kMinCrowdCapacity});
    // The crowd sizes its neighbour grid by this radius; cells for at least 1 m keep the look-ups
    // of neighbours few.
    _crowdRadius = std::max({radius, _crowdRadius, 1.0f});
    _crowd = dtAllocCrowd();
    if (!_crowd || !_crowd->init(_crowdCapacity, _crowdRadius, _navMesh)) {
        Log::Errorf("NavMeshSurface '{}': could not make room for {} agents", GetObject().Path(), _crowdCapacity);
        dtFreeCrowd(_crowd);
        _crowd = nullptr;
        _crowdCapacity = 0;
        return false;
    }
    SetAvoidanceProfiles(*_crowd);
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
        dtPolyRef ref;
        glm::vec3 at;
        if (FindNearest(it->first->GetTransform().Position(),
                        glm::vec3(kReachHorizontal, kReachVertical, kReachHorizontal), ref, at))
            it->first->Join(*this, at, it->second);
    }
    return true;
}

void NavMeshSurface::UpdateCrowd(float dt) {
    if (_crowd && !_agents.empty()) _crowd->update(dt, nullptr);
}

void NavMeshSurface::OnActivate() {
    _navigation = &NavigationWorld::Of(GetObject().GetWorld());
    _navigation->AddSurface(*this);
}

void NavMeshSurface::OnDeactivate() {
    if (_navigation) _navigation->RemoveSurface(*this);
    _navigation = nullptr;
}

void NavMeshSurface::Describe(TypeBuilder<NavMeshSurface>& t) {
    t.Field("_agentRadius", &NavMeshSurface::_agentRadius)
        .Field("_agentHeight", &NavMeshSurface::_agentHeight)
        .Field("_agentClimb", &NavMeshSurface::_agentClimb)
        .Field("_agentSlope", &NavMeshSurface::_agentSlope)
        .Field("_cellSize", &NavMeshSurface::_cellSize)
        .Field("_cellHeight", &NavMeshSurface::_cellHeight);
}

CANDY_COMPONENT(NavMeshSurface)

}  // namespace platform
