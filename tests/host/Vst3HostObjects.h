// What a VST 3 host hands to a plug-in: a state stream, the block's
// parameter changes, a component handler, its application context with the
// messages it makes, and the proxies it connects processor and controller
// through. Each is a plain
// record whose first word points to its table of functions, as the
// interface requires, so none of it depends on the plug-in's declarations.
// They count references but never delete themselves: the test owns them and
// checks that the plug-in gave every reference back.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vst3Slots.h"

namespace vst3host {

template <typename Self>
tresult answerQuery(Self* self, const char* requested, void** object, const Iid& own)
{
    if (object == nullptr) return kInvalidArgument;
    Iid asked{};
    std::memcpy(asked.bytes, requested, 16);
    if (asked == iid::FUnknown || asked == own) {
        ++self->references;
        *object = self;
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}

template <typename Self>
uint32_t addReference(Self* self)
{
    return static_cast<uint32_t>(++self->references);
}

template <typename Self>
uint32_t dropReference(Self* self)
{
    return static_cast<uint32_t>(--self->references);
}

// A memory stream, as hosts give for state. It can hand reads over in small
// pieces, and report success on a short read, as some hosts do.
struct HostStream {
    struct Table {
        tresult (*queryInterface)(HostStream*, const char*, void**);
        uint32_t (*addRef)(HostStream*);
        uint32_t (*release)(HostStream*);
        tresult (*read)(HostStream*, void*, int32_t, int32_t*);
        tresult (*write)(HostStream*, void*, int32_t, int32_t*);
        tresult (*seek)(HostStream*, int64_t, int32_t, int64_t*);
        tresult (*tell)(HostStream*, int64_t*);
    };

    const Table* table = &kTable;
    std::vector<uint8_t> bytes;
    int64_t position = 0;
    int32_t largestRead = 0;  // bytes per read at most; 0 for no limit
    // Bytes per read at most for the first reads, one entry each, before
    // largestRead applies; 0 reads nothing, as at the stream's end.
    std::vector<int32_t> pieces;
    size_t nextPiece = 0;
    int references = 1;

    HostStream() = default;
    explicit HostStream(std::vector<uint8_t> content) : bytes(std::move(content)) {}

    static tresult read(HostStream* self, void* buffer, int32_t wanted, int32_t* got)
    {
        if (buffer == nullptr || wanted < 0) return kInvalidArgument;
        const int64_t left = static_cast<int64_t>(self->bytes.size()) - self->position;
        int64_t n = std::min<int64_t>(wanted, std::max<int64_t>(left, 0));
        if (self->nextPiece < self->pieces.size())
            n = std::min<int64_t>(n, std::max<int32_t>(self->pieces[self->nextPiece++], 0));
        else if (self->largestRead > 0)
            n = std::min<int64_t>(n, self->largestRead);
        if (n > 0) std::memcpy(buffer, self->bytes.data() + self->position, static_cast<size_t>(n));
        self->position += n;
        if (got != nullptr) *got = static_cast<int32_t>(n);
        return kResultOk;
    }
    static tresult write(HostStream* self, void* buffer, int32_t count, int32_t* written)
    {
        if (buffer == nullptr || count < 0) return kInvalidArgument;
        const auto at = static_cast<size_t>(self->position);
        if (self->bytes.size() < at + static_cast<size_t>(count)) self->bytes.resize(at + static_cast<size_t>(count));
        std::memcpy(self->bytes.data() + at, buffer, static_cast<size_t>(count));
        self->position += count;
        if (written != nullptr) *written = count;
        return kResultOk;
    }
    static tresult seek(HostStream* self, int64_t offset, int32_t mode, int64_t* result)
    {
        const int64_t base = mode == 0 ? 0 : mode == 1 ? self->position : static_cast<int64_t>(self->bytes.size());
        if (mode < 0 || mode > 2 || base + offset < 0) return kInvalidArgument;
        self->position = base + offset;
        if (result != nullptr) *result = self->position;
        return kResultOk;
    }
    static tresult tell(HostStream* self, int64_t* position)
    {
        if (position == nullptr) return kInvalidArgument;
        *position = self->position;
        return kResultOk;
    }
    static tresult query(HostStream* self, const char* requested, void** object)
    {
        return answerQuery(self, requested, object, iid::IBStream);
    }

    static constexpr Table kTable{query, addReference<HostStream>, dropReference<HostStream>, read, write, seek, tell};
};

// One parameter's points within a block.
struct HostQueue {
    struct Table {
        tresult (*queryInterface)(HostQueue*, const char*, void**);
        uint32_t (*addRef)(HostQueue*);
        uint32_t (*release)(HostQueue*);
        uint32_t (*getParameterId)(HostQueue*);
        int32_t (*getPointCount)(HostQueue*);
        tresult (*getPoint)(HostQueue*, int32_t, int32_t*, double*);
        tresult (*addPoint)(HostQueue*, int32_t, double, int32_t*);
    };
    static constexpr int32_t kCapacity = 16;

    const Table* table = &kTable;
    uint32_t id = 0;
    int32_t count = 0;
    int32_t offsets[kCapacity] = {};
    double values[kCapacity] = {};
    int references = 1;

    static uint32_t parameterId(HostQueue* self) { return self->id; }
    static int32_t pointCount(HostQueue* self) { return self->count; }
    static tresult point(HostQueue* self, int32_t index, int32_t* offset, double* value)
    {
        if (index < 0 || index >= self->count || offset == nullptr || value == nullptr) return kInvalidArgument;
        *offset = self->offsets[index];
        *value = self->values[index];
        return kResultOk;
    }
    static tresult addPoint(HostQueue* self, int32_t offset, double value, int32_t* index)
    {
        if (self->count == kCapacity) return kResultFalse;
        self->offsets[self->count] = offset;
        self->values[self->count] = value;
        if (index != nullptr) *index = self->count;
        ++self->count;
        return kResultOk;
    }
    static tresult query(HostQueue* self, const char* requested, void** object)
    {
        return answerQuery(self, requested, object, iid::IParamValueQueue);
    }

    static constexpr Table kTable{query,      addReference<HostQueue>, dropReference<HostQueue>, parameterId,
                                  pointCount, point,                   addPoint};
};

// The changes of one block, one queue per parameter that changed. Nothing
// here allocates once built, so it can sit in a measured block.
struct HostParameterChanges {
    struct Table {
        tresult (*queryInterface)(HostParameterChanges*, const char*, void**);
        uint32_t (*addRef)(HostParameterChanges*);
        uint32_t (*release)(HostParameterChanges*);
        int32_t (*getParameterCount)(HostParameterChanges*);
        HostQueue* (*getParameterData)(HostParameterChanges*, int32_t);
        HostQueue* (*addParameterData)(HostParameterChanges*, const uint32_t*, int32_t*);
    };
    static constexpr int32_t kCapacity = 32;

    const Table* table = &kTable;
    HostQueue queues[kCapacity];
    int32_t count = 0;
    // What getParameterCount answers instead of `count`, as a careless host
    // may; the queues themselves are handed out only as far as they exist.
    std::optional<int32_t> claimedCount;
    int64_t dataRequests = 0;  // calls of getParameterData
    int references = 1;

    // A point for `id`, in the queue it already has or a new one.
    void add(uint32_t id, int32_t offset, double value)
    {
        int32_t index = 0;
        HostQueue* queue = addData(this, &id, &index);
        if (queue != nullptr) HostQueue::addPoint(queue, offset, value, &index);
    }
    void clear() { count = 0; }

    static int32_t parameterCount(HostParameterChanges* self) { return self->claimedCount.value_or(self->count); }
    static HostQueue* data(HostParameterChanges* self, int32_t index)
    {
        ++self->dataRequests;
        return index >= 0 && index < self->count ? &self->queues[index] : nullptr;
    }
    static HostQueue* addData(HostParameterChanges* self, const uint32_t* id, int32_t* index)
    {
        for (int32_t i = 0; i < self->count; ++i) {
            if (self->queues[i].id == *id) {
                *index = i;
                return &self->queues[i];
            }
        }
        if (self->count == kCapacity) return nullptr;
        HostQueue& queue = self->queues[self->count];
        queue.id = *id;
        queue.count = 0;
        *index = self->count++;
        return &queue;
    }
    static tresult query(HostParameterChanges* self, const char* requested, void** object)
    {
        return answerQuery(self, requested, object, iid::IParameterChanges);
    }

    static constexpr Table kTable{query, addReference<HostParameterChanges>, dropReference<HostParameterChanges>,
                                  parameterCount, data, addData};
};

// One call of the editing three, as the host received it.
struct HostEdit {
    char kind;  // 'b'eginEdit, 'p'erformEdit, 'e'ndEdit
    uint32_t id;
    double value;  // performEdit's; 0 for the other two
    bool operator==(const HostEdit&) const = default;
};

// Records what the plug-in tells its host.
struct HostComponentHandler {
    struct Table {
        tresult (*queryInterface)(HostComponentHandler*, const char*, void**);
        uint32_t (*addRef)(HostComponentHandler*);
        uint32_t (*release)(HostComponentHandler*);
        tresult (*beginEdit)(HostComponentHandler*, uint32_t);
        tresult (*performEdit)(HostComponentHandler*, uint32_t, double);
        tresult (*endEdit)(HostComponentHandler*, uint32_t);
        tresult (*restartComponent)(HostComponentHandler*, int32_t);
    };

    const Table* table = &kTable;
    int calls = 0;
    std::vector<HostEdit> edits;
    int references = 1;

    static tresult begin(HostComponentHandler* self, uint32_t id)
    {
        ++self->calls;
        self->edits.push_back({'b', id, 0.0});
        return kResultOk;
    }
    static tresult perform(HostComponentHandler* self, uint32_t id, double value)
    {
        ++self->calls;
        self->edits.push_back({'p', id, value});
        return kResultOk;
    }
    static tresult end(HostComponentHandler* self, uint32_t id)
    {
        ++self->calls;
        self->edits.push_back({'e', id, 0.0});
        return kResultOk;
    }
    static tresult restart(HostComponentHandler* self, int32_t)
    {
        ++self->calls;
        return kResultOk;
    }
    static tresult query(HostComponentHandler* self, const char* requested, void** object)
    {
        return answerQuery(self, requested, object, iid::IComponentHandler);
    }

    static constexpr Table kTable{query, addReference<HostComponentHandler>, dropReference<HostComponentHandler>,
                                  begin, perform,                             end,
                                  restart};
};

// A message's values. Numbers only: text and binary values are refused.
struct HostAttributeList {
    struct Table {
        tresult (*queryInterface)(HostAttributeList*, const char*, void**);
        uint32_t (*addRef)(HostAttributeList*);
        uint32_t (*release)(HostAttributeList*);
        tresult (*setInt)(HostAttributeList*, const char*, int64_t);
        tresult (*getInt)(HostAttributeList*, const char*, int64_t*);
        tresult (*setFloat)(HostAttributeList*, const char*, double);
        tresult (*getFloat)(HostAttributeList*, const char*, double*);
        tresult (*setString)(HostAttributeList*, const char*, const char16_t*);
        tresult (*getString)(HostAttributeList*, const char*, char16_t*, uint32_t);
        tresult (*setBinary)(HostAttributeList*, const char*, const void*, uint32_t);
        tresult (*getBinary)(HostAttributeList*, const char*, const void**, uint32_t*);
    };

    const Table* table = &kTable;
    std::map<std::string, int64_t> ints;
    std::map<std::string, double> floats;
    int references = 1;

    template <typename Value>
    static tresult store(std::map<std::string, Value>& values, const char* key, Value value)
    {
        if (key == nullptr) return kInvalidArgument;
        values[key] = value;
        return kResultOk;
    }
    template <typename Value>
    static tresult load(const std::map<std::string, Value>& values, const char* key, Value* value)
    {
        if (key == nullptr || value == nullptr) return kInvalidArgument;
        const auto found = values.find(key);
        if (found == values.end()) return kResultFalse;
        *value = found->second;
        return kResultOk;
    }
    static tresult setInt(HostAttributeList* self, const char* key, int64_t value)
    {
        return store(self->ints, key, value);
    }
    static tresult getInt(HostAttributeList* self, const char* key, int64_t* value)
    {
        return load(self->ints, key, value);
    }
    static tresult setFloat(HostAttributeList* self, const char* key, double value)
    {
        return store(self->floats, key, value);
    }
    static tresult getFloat(HostAttributeList* self, const char* key, double* value)
    {
        return load(self->floats, key, value);
    }
    static tresult setString(HostAttributeList*, const char*, const char16_t*) { return kNotImplemented; }
    static tresult getString(HostAttributeList*, const char*, char16_t*, uint32_t) { return kNotImplemented; }
    static tresult setBinary(HostAttributeList*, const char*, const void*, uint32_t) { return kNotImplemented; }
    static tresult getBinary(HostAttributeList*, const char*, const void**, uint32_t*) { return kNotImplemented; }
    static tresult query(HostAttributeList* self, const char* requested, void** object)
    {
        return answerQuery(self, requested, object, iid::IAttributeList);
    }

    static constexpr Table kTable{query,    addReference<HostAttributeList>, dropReference<HostAttributeList>,
                                  setInt,   getInt,                          setFloat,
                                  getFloat, setString,                       getString,
                                  setBinary, getBinary};
};

// A message as the host makes it, attributes included; getAttributes hands
// them out without a reference, as hosts do.
struct HostMessage {
    struct Table {
        tresult (*queryInterface)(HostMessage*, const char*, void**);
        uint32_t (*addRef)(HostMessage*);
        uint32_t (*release)(HostMessage*);
        const char* (*getMessageID)(HostMessage*);
        void (*setMessageID)(HostMessage*, const char*);
        HostAttributeList* (*getAttributes)(HostMessage*);
    };

    const Table* table = &kTable;
    std::string id;
    bool hasId = false;
    HostAttributeList attributes;
    bool offersAttributes = true;
    int references = 1;

    HostMessage() = default;
    HostMessage(const char* messageId, const char* key, double value)
    {
        setId(this, messageId);
        HostAttributeList::setFloat(&attributes, key, value);
    }

    static const char* getId(HostMessage* self) { return self->hasId ? self->id.c_str() : nullptr; }
    static void setId(HostMessage* self, const char* text)
    {
        self->hasId = text != nullptr;
        self->id = text != nullptr ? text : "";
    }
    static HostAttributeList* attributesOf(HostMessage* self)
    {
        return self->offersAttributes ? &self->attributes : nullptr;
    }
    static tresult query(HostMessage* self, const char* requested, void** object)
    {
        return answerQuery(self, requested, object, iid::IMessage);
    }

    static constexpr Table kTable{query, addReference<HostMessage>, dropReference<HostMessage>, getId, setId,
                                  attributesOf};
};

// The context passed to initialize. It makes messages, and keeps every one
// it made for the test to read after the plug-in has let go of it.
struct HostApplication {
    struct Table {
        tresult (*queryInterface)(HostApplication*, const char*, void**);
        uint32_t (*addRef)(HostApplication*);
        uint32_t (*release)(HostApplication*);
        tresult (*getName)(HostApplication*, char16_t*);
        tresult (*createInstance)(HostApplication*, const char*, const char*, void**);
    };

    const Table* table = &kTable;
    int references = 1;
    // A host that answers no IHostApplication through its context, or one
    // whose createInstance fails, or whose messages have no attributes.
    bool answersApplication = true;
    bool makesMessages = true;
    bool messagesHaveAttributes = true;
    std::vector<std::unique_ptr<HostMessage>> messages;

    static tresult name(HostApplication*, char16_t* text)
    {
        const char16_t own[] = u"Grumwell test host";
        std::memcpy(text, own, sizeof own);
        return kResultOk;
    }
    static tresult create(HostApplication* self, const char* classId, const char* interface, void** object)
    {
        if (object == nullptr) return kInvalidArgument;
        *object = nullptr;
        if (!self->makesMessages || std::memcmp(classId, iid::IMessage.bytes, 16) != 0 ||
            std::memcmp(interface, iid::IMessage.bytes, 16) != 0)
            return kResultFalse;
        self->messages.push_back(std::make_unique<HostMessage>());
        self->messages.back()->offersAttributes = self->messagesHaveAttributes;
        *object = self->messages.back().get();
        return kResultOk;
    }
    static tresult query(HostApplication* self, const char* requested, void** object)
    {
        if (!self->answersApplication) return answerQuery(self, requested, object, iid::FUnknown);
        return answerQuery(self, requested, object, iid::IHostApplication);
    }

    static constexpr Table kTable{query, addReference<HostApplication>, dropReference<HostApplication>, name, create};
};

// Stands between processor and controller, as hosts put it there: messages
// sent to the proxy go on to the connection point it stands for.
struct ConnectionProxy {
    struct Table {
        tresult (*queryInterface)(ConnectionProxy*, const char*, void**);
        uint32_t (*addRef)(ConnectionProxy*);
        uint32_t (*release)(ConnectionProxy*);
        tresult (*connect)(ConnectionProxy*, void*);
        tresult (*disconnect)(ConnectionProxy*, void*);
        tresult (*notify)(ConnectionProxy*, void*);
    };

    const Table* table = &kTable;
    void* target = nullptr;  // the connection point of the far side
    std::vector<tresult> answers;  // per message passed on: the far side's
    int references = 1;

    static tresult connectTo(ConnectionProxy*, void*) { return kResultOk; }
    static tresult forward(ConnectionProxy* self, void* message)
    {
        self->answers.push_back(self->target != nullptr ? call<tresult>(self->target, slot::notify, message)
                                                         : kResultFalse);
        return self->answers.back();
    }
    static tresult query(ConnectionProxy* self, const char* requested, void** object)
    {
        return answerQuery(self, requested, object, iid::IConnectionPoint);
    }

    static constexpr Table kTable{query,     addReference<ConnectionProxy>, dropReference<ConnectionProxy>,
                                  connectTo, connectTo,                      forward};
};

}  // namespace vst3host
