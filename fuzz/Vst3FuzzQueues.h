// A block's parameter changes as a fuzzing host hands them over. Unlike the
// test host's fixed queues these hold any number of points in any order and
// may claim a point or queue count that differs from what they hold, while
// still answering getPoint and getParameterData honestly: a point or queue
// they do not have is refused, as the interface says.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "Vst3HostObjects.h"

namespace fuzz {

using vst3host::tresult;

struct FuzzPoint {
    int32_t offset;
    double value;
};

struct FuzzQueue {
    struct Table {
        tresult (*queryInterface)(FuzzQueue*, const char*, void**);
        uint32_t (*addRef)(FuzzQueue*);
        uint32_t (*release)(FuzzQueue*);
        uint32_t (*getParameterId)(FuzzQueue*);
        int32_t (*getPointCount)(FuzzQueue*);
        tresult (*getPoint)(FuzzQueue*, int32_t, int32_t*, double*);
        tresult (*addPoint)(FuzzQueue*, int32_t, double, int32_t*);
    };

    const Table* table = &kTable;
    uint32_t id = 0;
    std::vector<FuzzPoint> points;
    std::optional<int32_t> claimedCount;
    int references = 1;

    static uint32_t parameterId(FuzzQueue* self) { return self->id; }
    static int32_t pointCount(FuzzQueue* self)
    {
        return self->claimedCount.value_or(static_cast<int32_t>(self->points.size()));
    }
    static tresult point(FuzzQueue* self, int32_t index, int32_t* offset, double* value)
    {
        if (index < 0 || static_cast<size_t>(index) >= self->points.size() || offset == nullptr || value == nullptr)
            return vst3host::kInvalidArgument;
        *offset = self->points[static_cast<size_t>(index)].offset;
        *value = self->points[static_cast<size_t>(index)].value;
        return vst3host::kResultOk;
    }
    static tresult addPoint(FuzzQueue* self, int32_t offset, double value, int32_t* index)
    {
        if (index != nullptr) *index = static_cast<int32_t>(self->points.size());
        self->points.push_back({offset, value});
        return vst3host::kResultOk;
    }
    static tresult query(FuzzQueue* self, const char* requested, void** object)
    {
        return vst3host::answerQuery(self, requested, object, vst3host::iid::IParamValueQueue);
    }

    static constexpr Table kTable{query,      vst3host::addReference<FuzzQueue>, vst3host::dropReference<FuzzQueue>,
                                  parameterId, pointCount, point, addPoint};
};

struct FuzzParameterChanges {
    struct Table {
        tresult (*queryInterface)(FuzzParameterChanges*, const char*, void**);
        uint32_t (*addRef)(FuzzParameterChanges*);
        uint32_t (*release)(FuzzParameterChanges*);
        int32_t (*getParameterCount)(FuzzParameterChanges*);
        FuzzQueue* (*getParameterData)(FuzzParameterChanges*, int32_t);
        FuzzQueue* (*addParameterData)(FuzzParameterChanges*, const uint32_t*, int32_t*);
    };

    const Table* table = &kTable;
    std::deque<FuzzQueue> queues;  // stays in place as queues are added
    std::optional<int32_t> claimedCount;
    int references = 1;

    // A new queue for `id`, even when one exists: hosts should not, but may.
    FuzzQueue& add(uint32_t id)
    {
        queues.emplace_back();
        queues.back().id = id;
        return queues.back();
    }

    static int32_t parameterCount(FuzzParameterChanges* self)
    {
        return self->claimedCount.value_or(static_cast<int32_t>(self->queues.size()));
    }
    static FuzzQueue* data(FuzzParameterChanges* self, int32_t index)
    {
        return index >= 0 && static_cast<size_t>(index) < self->queues.size() ? &self->queues[static_cast<size_t>(index)]
                                                                               : nullptr;
    }
    static FuzzQueue* addData(FuzzParameterChanges* self, const uint32_t* id, int32_t* index)
    {
        if (id == nullptr) return nullptr;
        for (size_t i = 0; i < self->queues.size(); ++i) {
            if (self->queues[i].id == *id) {
                if (index != nullptr) *index = static_cast<int32_t>(i);
                return &self->queues[i];
            }
        }
        if (index != nullptr) *index = static_cast<int32_t>(self->queues.size());
        return &self->add(*id);
    }
    static tresult query(FuzzParameterChanges* self, const char* requested, void** object)
    {
        return vst3host::answerQuery(self, requested, object, vst3host::iid::IParameterChanges);
    }

    static constexpr Table kTable{query, vst3host::addReference<FuzzParameterChanges>,
                                  vst3host::dropReference<FuzzParameterChanges>, parameterCount, data, addData};
};

}  // namespace fuzz
