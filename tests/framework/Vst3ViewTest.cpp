// The VST 3 editor view around a recording editor, without any display:
// what a host learns before it attaches, the fixed size and the scale, the
// values that travel between host, controller and editor, the processor's
// rate that reaches the editor, and who holds whom. Showing the view in a real window is the module's test
// (tests/vst3/Vst3ViewTest.cpp).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TestEffect.h"
#include "host/DisplayVariable.h"
#include "host/Vst3HostObjects.h"
#include "ui/Editor.h"
#include "vst3/Vst3Controller.h"
#include "vst3/Vst3Parameters.h"
#include "vst3/Vst3Processor.h"
#include "vst3/Vst3View.h"

namespace {

using namespace kez::vst3;
using kez::test::EffectOptions;
using kez::test::TestEffect;

// Twice as wide as high at scale 1, and what the view told it.
class RecordingEditor final : public kez::ui::Editor {
public:
    RecordingEditor(kez::ui::EditorHost& editorHost, int initialScale) : host(editorHost), factor(initialScale) {}

    int width() const override { return 200 * factor; }
    int height() const override { return 100 * factor; }
    int scale() const override { return factor; }
    void setScale(int wanted) override { factor = wanted; }
    void setParameter(int32_t index, float normalized) override
    {
        values[index] = normalized;
        ++valueCalls;
    }
    void setMeter(int32_t index, float value) override { meters[index] = value; }
    void setSampleRate(double rate) override { rates.push_back(rate); }
    void mouseDown(int, int, kez::ui::MouseButton, uint32_t, uint32_t) override {}
    void mouseMove(int, int, uint32_t) override {}
    void mouseUp(int, int, kez::ui::MouseButton, uint32_t) override {}
    void wheel(int, int, float, uint32_t) override {}
    bool needsPaint() const override { return false; }
    const kez::ui::Pixels& paint() override { return picture; }

    kez::ui::EditorHost& host;
    int factor;
    std::map<int32_t, float> values;
    std::map<int32_t, float> meters;
    int valueCalls = 0;
    std::vector<double> rates;
    kez::ui::Pixels picture;
};

// Every editor made, in order; the views own them.
std::vector<RecordingEditor*> madeEditors;

}  // namespace

std::unique_ptr<kez::ui::Editor> kez::ui::createEditor(const Plugin&, EditorHost& host, int scale)
{
    auto made = std::make_unique<RecordingEditor>(host, scale);
    madeEditors.push_back(made.get());
    return made;
}

namespace {

struct Edit {
    char kind;  // 'b'egin, 'p'erform, 'e'nd
    ParamID id;
    double value;
    bool operator==(const Edit&) const = default;
};

class RecordingHandler final : public IComponentHandler {
public:
    tresult queryInterface(const char*, void** object) override
    {
        *object = nullptr;
        return kNoInterface;
    }
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }
    tresult beginEdit(ParamID id) override { return record({'b', id, 0.0}); }
    tresult performEdit(ParamID id, ParamValue value) override { return record({'p', id, value}); }
    tresult endEdit(ParamID id) override { return record({'e', id, 0.0}); }
    tresult restartComponent(int32_t) override { return kResultOk; }

    tresult record(const Edit& edit)
    {
        edits.push_back(edit);
        return kResultOk;
    }
    std::vector<Edit> edits;
};

// A frame with a run loop behind it, counting the references it hands out.
class CountingFrame final : public IPlugFrame, public IRunLoop {
public:
    tresult queryInterface(const char* iid, void** object) override
    {
        *object = nullptr;
        if (!sameTuid(iid, kIRunLoopIid)) return kNoInterface;
        ++references;
        *object = static_cast<IRunLoop*>(this);
        return kResultOk;
    }
    uint32_t addRef() override { return static_cast<uint32_t>(++references); }
    uint32_t release() override { return static_cast<uint32_t>(--references); }
    tresult resizeView(IPlugView* view, ViewRect* newSize) override
    {
        ++resizes;
        return view->onSize(newSize);
    }
    tresult registerEventHandler(IEventHandler*, FileDescriptor) override { return ++registrations, kResultOk; }
    tresult unregisterEventHandler(IEventHandler*) override { return kResultOk; }
    tresult registerTimer(ITimerHandler*, TimerInterval) override { return ++registrations, kResultOk; }
    tresult unregisterTimer(ITimerHandler*) override { return kResultOk; }

    int references = 1;
    int resizes = 0;
    int registrations = 0;
};

// The controller's reference count as it stands, read by a pair of calls.
uint32_t referencesOf(Controller* controller)
{
    controller->addRef();
    return controller->release();
}

struct ViewFixture : ::testing::Test {
    void SetUp() override
    {
        madeEditors.clear();
        EffectOptions options;
        options.withMeter = true;
        controller = Controller::create(std::make_unique<TestEffect>(options));
        controller->setComponentHandler(&handler);
    }
    void TearDown() override
    {
        controller->terminate();
        EXPECT_EQ(controller->release(), 0u) << "every view gave its reference back";
    }

    RecordingHandler handler;
    Controller* controller = nullptr;
};

// A host's probe (ask, release) makes no editor; the first getSize does, at
// the scale set before it, and answers the editor's size.
TEST_F(ViewFixture, AProbeIsCheapAndTheSizeIsTheEditors)
{
    const uint32_t before = referencesOf(controller);
    View* probe = View::create(*controller);
    EXPECT_EQ(referencesOf(controller), before + 1) << "the view holds its controller";
    const struct {
        const char* type;
        tresult answer;
    } types[] = {{"X11EmbedWindowID", kResultTrue}, {"HWND", kResultFalse}, {"X11EmbedWindowIDs", kResultFalse},
                 {"", kResultFalse},                {nullptr, kResultFalse}};
    for (const auto& t : types) EXPECT_EQ(probe->isPlatformTypeSupported(t.type), t.answer) << (t.type ? t.type : "null");
    EXPECT_EQ(probe->release(), 0u);
    EXPECT_TRUE(madeEditors.empty());
    EXPECT_EQ(referencesOf(controller), before);

    const struct {
        float factor;
        int scale;
    } scales[] = {{1.0f, 1}, {1.25f, 1}, {1.5f, 2}, {2.0f, 2}, {3.0f, 2}, {0.5f, 1}, {std::nanf(""), 1}};
    for (const auto& s : scales) {
        View* view = View::create(*controller);
        void* face = nullptr;
        ASSERT_EQ(view->queryInterface(kIPlugViewContentScaleSupportIid.bytes, &face), kResultOk);
        auto* scaling = static_cast<IPlugViewContentScaleSupport*>(face);
        EXPECT_EQ(scaling->setContentScaleFactor(s.factor), kResultTrue);
        scaling->release();
        ViewRect size{-1, -1, -1, -1};
        ASSERT_EQ(view->getSize(&size), kResultOk);
        EXPECT_EQ(madeEditors.back()->factor, s.scale) << s.factor;
        EXPECT_EQ(size.left, 0);
        EXPECT_EQ(size.top, 0);
        EXPECT_EQ(size.right, 200 * s.scale) << s.factor;
        EXPECT_EQ(size.bottom, 100 * s.scale) << s.factor;
        // Once the editor exists, a new scale before attached shows in the
        // next getSize; no host was asked to make room.
        EXPECT_EQ(view->setContentScaleFactor(s.scale == 1 ? 2.0f : 1.0f), kResultTrue);
        ASSERT_EQ(view->getSize(&size), kResultOk);
        EXPECT_EQ(size.right, 200 * (3 - s.scale)) << s.factor;
        view->release();
    }
}

TEST_F(ViewFixture, TheSizeIsFixedAndKeysAndWheelAreLeftToTheHost)
{
    View* view = View::create(*controller);
    CountingFrame frame;
    EXPECT_EQ(view->setFrame(&frame), kResultOk);
    EXPECT_EQ(view->canResize(), kResultFalse);
    ViewRect wanted{10, 20, 999, 999};
    EXPECT_EQ(view->checkSizeConstraint(&wanted), kResultTrue);
    EXPECT_EQ(wanted.left, 10);
    EXPECT_EQ(wanted.top, 20);
    EXPECT_EQ(wanted.right, 210);
    EXPECT_EQ(wanted.bottom, 120);
    EXPECT_EQ(view->onSize(&wanted), kResultTrue);
    ViewRect size{};
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(size.left, 10) << "the host's own origin is kept";
    ViewRect other{0, 0, 300, 100};
    EXPECT_EQ(view->onSize(&other), kResultFalse);
    EXPECT_EQ(view->getSize(nullptr), kInvalidArgument);
    EXPECT_EQ(view->onSize(nullptr), kInvalidArgument);
    EXPECT_EQ(view->checkSizeConstraint(nullptr), kInvalidArgument);
    EXPECT_EQ(view->onWheel(-1.0f), kResultFalse);
    EXPECT_EQ(view->onKeyDown(u'a', 0, 0), kResultFalse);
    EXPECT_EQ(view->onKeyUp(u'a', 0, 0), kResultFalse);
    EXPECT_EQ(view->onFocus(1), kResultOk);
    EXPECT_EQ(view->setFrame(nullptr), kResultOk);
    EXPECT_EQ(view->release(), 0u);
    EXPECT_EQ(frame.references, 1) << "a frame is only borrowed";
}

// Without a display there is no window to attach: nothing is registered
// with the run loop, and removed and release still work.
TEST_F(ViewFixture, AttachingWithoutADisplayFailsCleanly)
{
    const DisplayVariable noDisplay(nullptr);
    EXPECT_EQ(controller->createView("editor"), nullptr);
    EXPECT_EQ(controller->createView(nullptr), nullptr);

    View* view = View::create(*controller);
    CountingFrame frame;
    view->setFrame(&frame);
    void* parent = reinterpret_cast<void*>(uintptr_t{0x2a00001});
    EXPECT_EQ(view->attached(parent, "HWND"), kResultFalse);
    EXPECT_EQ(view->attached(nullptr, "X11EmbedWindowID"), kInvalidArgument);
    EXPECT_EQ(view->attached(parent, "X11EmbedWindowID"), kResultFalse);
    EXPECT_EQ(frame.registrations, 0);
    EXPECT_EQ(frame.references, 1);
    EXPECT_EQ(view->removed(), kResultOk);
    view->setFrame(nullptr);
    EXPECT_EQ(view->release(), 0u);
}

TEST_F(ViewFixture, ViewsAreMadeOnlyForTheEditor)
{
    const DisplayVariable display(":0");
    for (const char* name : {"other", "", "Editor"}) EXPECT_EQ(controller->createView(name), nullptr) << name;
    void* face = reinterpret_cast<void*>(1);
    EXPECT_EQ(controller->queryInterface(kIPlugViewIid.bytes, &face), kNoInterface);
    EXPECT_EQ(face, nullptr);
}

// The host's values, programs and meters reach every editor and nothing
// goes back to the host; an edit in one editor goes to the host, the
// controller takes it at once, and the other editors follow.
TEST_F(ViewFixture, ValuesTravelBetweenHostControllerAndEditors)
{
    View* first = View::create(*controller);
    View* second = View::create(*controller);
    ViewRect size{};
    ASSERT_EQ(first->getSize(&size), kResultOk);
    ASSERT_EQ(second->getSize(&size), kResultOk);
    ASSERT_EQ(madeEditors.size(), 2u);
    RecordingEditor& one = *madeEditors[0];
    RecordingEditor& two = *madeEditors[1];
    // The editors start from the controller's values once they are shown.
    first->showControllerValues();
    second->showControllerValues();
    EXPECT_EQ(one.values.size(), static_cast<size_t>(kez::test::kNumTestParameters));
    ASSERT_EQ(one.meters.count(0), 1u);
    EXPECT_EQ(one.meters[0], 0.0f) << "the meter starts at 0 dB";

    ASSERT_EQ(controller->setParamNormalized(kez::test::kGain, 0.75), kResultOk);
    EXPECT_EQ(one.values[kez::test::kGain], 0.75f);
    EXPECT_EQ(two.values[kez::test::kGain], 0.75f);
    const ParamID programId = controller->hostSurface().programSelectorEntry()->id;
    ASSERT_EQ(controller->setParamNormalized(programId, 1.0 / 3.0), kResultOk);  // "Half"
    EXPECT_EQ(one.values[kez::test::kGain], controller->descriptions().normalizedValue(kez::test::kGain));
    EXPECT_EQ(one.values[kez::test::kSteps], controller->descriptions().normalizedValue(kez::test::kSteps));
    const ParamID meterId = controller->hostSurface().meterId(0);
    ASSERT_EQ(controller->setParamNormalized(meterId, 0.25), kResultOk);
    EXPECT_EQ(one.meters[0], -15.0f);
    EXPECT_EQ(two.meters[0], -15.0f);
    EXPECT_TRUE(handler.edits.empty()) << "the host's own changes never come back to it";

    const int callsBefore = one.valueCalls;
    one.host.beginEdit(kez::test::kCutoff);
    one.host.performEdit(kez::test::kCutoff, 0.25f);
    one.host.performEdit(kez::test::kCutoff, 1.5f);
    one.host.endEdit(kez::test::kCutoff);
    one.host.performEdit(kez::test::kNumTestParameters, 0.5f);
    one.host.performEdit(-1, 0.5f);
    const ParamID cutoff = controller->hostSurface().controlId(kez::test::kCutoff);
    const std::vector<Edit> expected = {
        {'b', cutoff, 0.0}, {'p', cutoff, 0.25}, {'p', cutoff, 1.0}, {'e', cutoff, 0.0}};
    EXPECT_EQ(handler.edits, expected) << "in range, one gesture, nothing for indexes it does not have";
    EXPECT_EQ(controller->getParamNormalized(cutoff), 1.0);
    EXPECT_EQ(two.values[kez::test::kCutoff], 1.0f) << "the other editor follows";
    EXPECT_EQ(one.valueCalls, callsBefore) << "the editing one already shows it";
    // The host's echo of the edit changes nothing that is shown.
    ASSERT_EQ(controller->setParamNormalized(cutoff, 1.0), kResultOk);
    EXPECT_EQ(one.valueCalls, callsBefore);

    first->release();
    second->release();
}

// The controller outlives every view: a host that lets go of the
// controller first still leaves a working view, and the last release of
// either frees both.
TEST(Vst3View, AViewKeepsItsControllerAlive)
{
    madeEditors.clear();
    Controller* controller = Controller::create(std::make_unique<TestEffect>(EffectOptions{}));
    View* view = View::create(*controller);
    controller->terminate();
    EXPECT_EQ(controller->release(), 1u);
    ViewRect size{};
    EXPECT_EQ(view->getSize(&size), kResultOk);
    madeEditors.back()->host.performEdit(kez::test::kGain, 0.5f);
    EXPECT_EQ(controller->getParamNormalized(kez::test::kGain), 0.5) << "no component handler, still taken";
    EXPECT_EQ(view->release(), 0u);
}

// The processor and the controller as a host links them, through the
// host's application context and its proxies, with a view of the
// controller's editor.
struct RateFixture : ViewFixture {
    void SetUp() override
    {
        ViewFixture::SetUp();
        processor = Processor::create(std::make_unique<TestEffect>(EffectOptions{}));
    }
    void TearDown() override
    {
        processor->terminate();
        EXPECT_EQ(processor->release(), 0u);
        EXPECT_EQ(context.references, 1) << "the context was given back";
        for (const auto& message : context.messages) EXPECT_EQ(message->references, 0) << "every message was";
        ViewFixture::TearDown();
    }
    FUnknown* hostContext() { return reinterpret_cast<FUnknown*>(&context); }
    void connect()
    {
        toController.target = static_cast<IConnectionPoint*>(controller);
        toProcessor.target = static_cast<IConnectionPoint*>(processor);
        ASSERT_EQ(processor->connect(reinterpret_cast<IConnectionPoint*>(&toController)), kResultOk);
        ASSERT_EQ(controller->connect(reinterpret_cast<IConnectionPoint*>(&toProcessor)), kResultOk);
    }
    tresult setUp(double rate)
    {
        ProcessSetup setup{kRealtime, kSample32, 512, rate};
        return processor->setupProcessing(setup);
    }
    // A new view's editor, made the way getSize makes it.
    RecordingEditor& editorOf(View* view)
    {
        ViewRect size{};
        EXPECT_EQ(view->getSize(&size), kResultOk);
        return *madeEditors.back();
    }

    vst3host::HostApplication context;
    vst3host::ConnectionProxy toController, toProcessor;
    Processor* processor = nullptr;
};

// An editor draws for the rate the processor was set up at: a new one from
// the start, one already shown from its next refresh, and each rate once.
TEST_F(RateFixture, TheEditorDrawsForTheProcessorsRate)
{
    ASSERT_EQ(processor->initialize(hostContext()), kResultOk);
    connect();
    View* before = View::create(*controller);
    RecordingEditor& early = editorOf(before);
    EXPECT_TRUE(early.rates.empty()) << "no rate told yet: the editor keeps its own";

    ASSERT_EQ(setUp(44100.0), kResultOk);
    ASSERT_EQ(context.messages.size(), 1u);
    EXPECT_EQ(toController.answers, std::vector<tresult>{kResultOk});
    EXPECT_EQ(controller->processorSampleRate(), 44100.0);
    EXPECT_TRUE(early.rates.empty()) << "only the view's own refresh touches the editor";
    before->showControllerValues();
    EXPECT_EQ(early.rates, std::vector<double>{44100.0});
    before->showControllerValues();
    EXPECT_EQ(early.rates, std::vector<double>{44100.0}) << "told once";

    View* after = View::create(*controller);
    EXPECT_EQ(editorOf(after).rates, std::vector<double>{44100.0});

    ASSERT_EQ(setUp(96000.0), kResultOk);
    EXPECT_EQ(setUp(500.0), kInvalidArgument) << "refused by the plug-in: nothing is sent";
    EXPECT_EQ(context.messages.size(), 2u);
    ASSERT_EQ(controller->setParamNormalized(kez::test::kGain, 0.5), kResultOk);
    EXPECT_EQ(early.rates, (std::vector<double>{44100.0, 96000.0}));
    before->release();
    after->release();
}

// A host may set the processor up before it connects the two sides; the
// rate goes over once they are.
TEST_F(RateFixture, ARateSetUpBeforeConnectingGoesOverOnConnect)
{
    ASSERT_EQ(processor->initialize(hostContext()), kResultOk);
    ASSERT_EQ(setUp(88200.0), kResultOk);
    EXPECT_TRUE(context.messages.empty()) << "no peer, no message";
    connect();
    EXPECT_EQ(context.messages.size(), 1u);
    EXPECT_EQ(controller->processorSampleRate(), 88200.0);
}

// Only the sample-rate message, with a rate the plug-in would run at,
// changes the controller's rate.
TEST_F(RateFixture, TheControllerTakesOnlyARateThePluginWouldRunAt)
{
    ASSERT_EQ(processor->initialize(hostContext()), kResultOk);
    connect();
    ASSERT_EQ(setUp(48000.0), kResultOk);
    View* view = View::create(*controller);
    RecordingEditor& editor = editorOf(view);
    const struct {
        const char* id;
        const char* key;
        double rate;
    } refused[] = {
        {"kez.sampleRate", "rate", 500.0},
        {"kez.sampleRate", "rate", 2000000.0},
        {"kez.sampleRate", "rate", std::nan("")},
        {"kez.sampleRate", "rate", INFINITY},
        {"kez.sampleRate", "rate", 0.0},
        {"kez.sampleRate", "rates", 44100.0},
        {"kez.sampleRates", "rate", 44100.0},
        {"other", "rate", 44100.0},
        {nullptr, "rate", 44100.0},
    };
    for (const auto& r : refused) {
        vst3host::HostMessage message(r.id, r.key, r.rate);
        EXPECT_EQ(controller->notify(reinterpret_cast<IMessage*>(&message)), kResultFalse)
            << (r.id ? r.id : "null") << " " << r.key << " " << r.rate;
        EXPECT_EQ(controller->processorSampleRate(), 48000.0);
    }
    vst3host::HostMessage bare("kez.sampleRate", "rate", 44100.0);
    bare.offersAttributes = false;
    EXPECT_EQ(controller->notify(reinterpret_cast<IMessage*>(&bare)), kResultFalse);
    EXPECT_EQ(controller->notify(nullptr), kInvalidArgument);
    view->showControllerValues();
    EXPECT_EQ(editor.rates, std::vector<double>{48000.0});

    vst3host::HostMessage edge("kez.sampleRate", "rate", kez::Plugin::kMaxSampleRate);
    EXPECT_EQ(controller->notify(reinterpret_cast<IMessage*>(&edge)), kResultOk);
    view->showControllerValues();
    EXPECT_EQ(editor.rates, (std::vector<double>{48000.0, kez::Plugin::kMaxSampleRate}));
    view->release();
}

// Whatever part of the way is missing, the set-up succeeds, nothing is
// sent, and the controller keeps no rate.
TEST_F(RateFixture, AHostThatCannotCarryTheRateLosesNothingElse)
{
    const struct {
        const char* host;
        bool answersApplication, makesMessages, messagesHaveAttributes, withContext;
    } hosts[] = {
        {"no IHostApplication", false, true, true, true},
        {"createInstance fails", true, false, true, true},
        {"messages without attributes", true, true, false, true},
        {"no context", true, true, true, false},
    };
    for (const auto& h : hosts) {
        SCOPED_TRACE(h.host);
        context.answersApplication = h.answersApplication;
        context.makesMessages = h.makesMessages;
        context.messagesHaveAttributes = h.messagesHaveAttributes;
        Processor* alone = Processor::create(std::make_unique<TestEffect>(EffectOptions{}));
        EXPECT_EQ(alone->initialize(h.withContext ? hostContext() : nullptr), kResultOk);
        vst3host::ConnectionProxy proxy;
        proxy.target = static_cast<IConnectionPoint*>(controller);
        ASSERT_EQ(alone->connect(reinterpret_cast<IConnectionPoint*>(&proxy)), kResultOk);
        ProcessSetup setup{kRealtime, kSample32, 512, 44100.0};
        EXPECT_EQ(alone->setupProcessing(setup), kResultOk);
        EXPECT_EQ(alone->setActive(1), kResultOk);
        EXPECT_TRUE(proxy.answers.empty());
        EXPECT_EQ(controller->processorSampleRate(), 0.0);
        EXPECT_EQ(alone->setActive(0), kResultOk);
        EXPECT_EQ(alone->release(), 0u) << "no terminate: the destructor gives everything back";
        EXPECT_EQ(proxy.references, 1);
        EXPECT_EQ(context.references, 1);
    }
}

}  // namespace
