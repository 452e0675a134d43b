/* A host for one question: does a plug-in file work on an older C library
 * than the one it was built with? Written in C and linked against nothing
 * but the C library, so the same program runs on the old library and on the
 * build machine's own. FORMAT is vst (a VST 2.4 library) or clap (a CLAP
 * file).
 *
 *   old-libc-host render FORMAT FILE OUTPUT
 *                        every factory program over a fixed signal, raw
 *                        32-bit floats; both formats write the same layout,
 *                        so their renders compare byte for byte
 *   old-libc-host allocation-failures FORMAT FILE
 *                        each allocation of opening an instance failed in
 *                        turn: the instance is refused, nothing leaks
 *   old-libc-host view FILE
 *                        asks the controller of a VST 3 module's binary for
 *                        its editor view, as a host does before it offers
 *                        an editor, and says whether it got one
 *   old-libc-host lv2ui FILE PLUGIN_URI
 *                        instantiates an LV2 UI library's editor inside a
 *                        host window, and says whether it got one
 *   old-libc-host editor FORMAT FILE
 *                        asks an instance for its editor inside a host
 *                        window, as a host does when the user opens it,
 *                        and says whether it got one
 *
 * All print the C library's version first. */
#include <dlfcn.h>
#include <gnu/libc-version.h>
#include <malloc.h>
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The few members of the VST 2.4 effect record this host reads, at their
 * places in the record on 32-bit and 64-bit targets. */
typedef struct Effect Effect;
typedef intptr_t (*HostCallback)(Effect*, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
typedef intptr_t (*Dispatcher)(Effect*, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
typedef void (*Process)(Effect*, float** inputs, float** outputs, int32_t frames);
struct Effect {
    int32_t magic;
    Dispatcher dispatcher;
    Process process;
    void* setParameter;
    void* getParameter;
    int32_t numPrograms, numParams, numInputs, numOutputs, flags;
    intptr_t reserved1, reserved2;
    int32_t initialDelay, realQualities, offQualities;
    float ioRatio;
    void* object;
    void* user;
    int32_t uniqueId, version;
    Process processReplacing;
};
typedef Effect* (*EntryPoint)(HostCallback);

enum { kMagic = 0x56737450, kOpen = 0, kClose = 1, kSetProgram = 2, kSetSampleRate = 10, kSetBlockSize = 11,
       kMainsChanged = 12, kEditOpen = 14, kEditClose = 15, kHostVersion = 1, kHasEditor = 1 };

/* The CLAP records this host uses, in full up to the last member it reads.
 * Natural alignment gives each member its place on both word sizes; the
 * sizes below pin that. */
typedef struct { uint32_t major, minor, revision; } ClapVersion;
typedef struct ClapHost ClapHost;
struct ClapHost {
    ClapVersion version;
    void* hostData;
    const char *name, *vendor, *url, *versionText;
    const void* (*getExtension)(const ClapHost*, const char* id);
    void (*requestRestart)(const ClapHost*);
    void (*requestProcess)(const ClapHost*);
    void (*requestCallback)(const ClapHost*);
};
typedef struct {
    ClapVersion version;
    bool (*init)(const char* path);
    void (*deinit)(void);
    const void* (*getFactory)(const char* id);
} ClapEntry;
typedef struct {
    ClapVersion version;
    const char *id, *name, *vendor, *url, *manualUrl, *supportUrl, *versionText, *description;
    const char* const* features;
} ClapDescriptor;
typedef struct {
    float** data32;
    double** data64;
    uint32_t channelCount, latency;
    uint64_t constantMask;
} ClapAudioBuffer;
typedef struct ClapInputEvents ClapInputEvents;
struct ClapInputEvents {
    void* context;
    uint32_t (*size)(const ClapInputEvents*);
    const void* (*get)(const ClapInputEvents*, uint32_t index);
};
typedef struct ClapOutputEvents ClapOutputEvents;
struct ClapOutputEvents {
    void* context;
    bool (*tryPush)(const ClapOutputEvents*, const void* event);
};
typedef struct {
    int64_t steadyTime;
    uint32_t framesCount;
    const void* transport;
    const ClapAudioBuffer* audioInputs;
    ClapAudioBuffer* audioOutputs;
    uint32_t audioInputsCount, audioOutputsCount;
    const ClapInputEvents* inEvents;
    const ClapOutputEvents* outEvents;
} ClapProcess;
typedef struct ClapPlugin ClapPlugin;
struct ClapPlugin {
    const ClapDescriptor* descriptor;
    void* pluginData;
    bool (*init)(const ClapPlugin*);
    void (*destroy)(const ClapPlugin*);
    bool (*activate)(const ClapPlugin*, double sampleRate, uint32_t minFrames, uint32_t maxFrames);
    void (*deactivate)(const ClapPlugin*);
    bool (*startProcessing)(const ClapPlugin*);
    void (*stopProcessing)(const ClapPlugin*);
    void (*reset)(const ClapPlugin*);
    int32_t (*process)(const ClapPlugin*, const ClapProcess*);
    const void* (*getExtension)(const ClapPlugin*, const char* id);
    void (*onMainThread)(const ClapPlugin*);
};
typedef struct ClapPluginFactory ClapPluginFactory;
struct ClapPluginFactory {
    uint32_t (*count)(const ClapPluginFactory*);
    const ClapDescriptor* (*descriptor)(const ClapPluginFactory*, uint32_t index);
    const ClapPlugin* (*create)(const ClapPluginFactory*, const ClapHost*, const char* pluginId);
};
typedef struct {
    bool (*fromLocation)(const ClapPlugin*, uint32_t kind, const char* location, const char* loadKey);
} ClapPresetLoad;
/* The editor's record up to set_parent, the host's timers and a window. */
typedef struct {
    bool (*isApiSupported)(const ClapPlugin*, const char* api, bool floating);
    void* getPreferredApi;
    bool (*create)(const ClapPlugin*, const char* api, bool floating);
    void (*destroy)(const ClapPlugin*);
    void *setScale, *getSize, *canResize, *getResizeHints, *adjustSize, *setSize;
    bool (*setParent)(const ClapPlugin*, const void* window);
} ClapGui;
typedef struct {
    bool (*registerTimer)(const ClapHost*, uint32_t periodMs, uint32_t* id);
    bool (*unregisterTimer)(const ClapHost*, uint32_t id);
} ClapHostTimers;
typedef struct {
    const char* api;
    unsigned long x11;
} ClapWindow;

#define WORD_SIZED(bytes64, bytes32) (sizeof(void*) == 8 ? (bytes64) : (bytes32))
_Static_assert(sizeof(ClapHost) == WORD_SIZED(88, 48), "host record");
_Static_assert(sizeof(ClapEntry) == WORD_SIZED(40, 24), "entry record");
_Static_assert(sizeof(ClapDescriptor) == WORD_SIZED(88, 48), "descriptor record");
_Static_assert(sizeof(ClapAudioBuffer) == WORD_SIZED(32, 24), "audio buffer record");
_Static_assert(sizeof(ClapProcess) == WORD_SIZED(64, 40), "process record");
_Static_assert(sizeof(ClapPlugin) == WORD_SIZED(96, 48), "plug-in record");
_Static_assert(sizeof(ClapPluginFactory) == WORD_SIZED(24, 12), "plug-in factory record");
_Static_assert(offsetof(ClapGui, setParent) == WORD_SIZED(80, 40), "gui record");
_Static_assert(sizeof(ClapHostTimers) == WORD_SIZED(16, 8), "timer record");
_Static_assert(sizeof(ClapWindow) == WORD_SIZED(16, 8), "window record");

enum { kClapSuccess = 1, kClapProcessError = 0, kClapPresetInPlugin = 1 };
enum { kBlock = 256, kBlocksPerProgram = 8, kSampleRate = 44100 };
/* More load keys than any plug-in of ours has programs: the plug-in's refusal
 * of the first key past its last program ends the render. */
enum { kMaxPrograms = 128 };

static void* symbol(const char* path, const char* name)
{
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (library == NULL) {
        fprintf(stderr, "dlopen: %s\n", dlerror());
        exit(1);
    }
    void* found = dlsym(library, name);
    if (found == NULL) {
        fprintf(stderr, "%s has no %s\n", path, name);
        exit(1);
    }
    return found;
}

/* Two detuned triangle waves on the left and noise from a fixed generator on
 * the right, loud enough to drive every stage. Plain arithmetic only: the
 * math library is one of the things that differs between the two runs. */
static float triangle(long frame, long period)
{
    const float phase = (float)(frame % period) / (float)period;
    return phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
}

static void fillInput(float* left, float* right, long firstFrame, uint32_t* noise)
{
    for (int i = 0; i < kBlock; ++i) {
        const long frame = firstFrame + i;
        left[i] = 0.6f * triangle(frame, 401) + 0.3f * triangle(frame, 159);
        *noise = *noise * 1664525u + 1013904223u;
        right[i] = (float)(int32_t)*noise / 2147483648.0f * 0.7f;
    }
}

static float inLeft[kBlock], inRight[kBlock], outLeft[kBlock], outRight[kBlock];
static float* inputs[2] = {inLeft, inRight};
static float* outputs[2] = {outLeft, outRight};

static int writeBlock(FILE* output, const char* outputPath)
{
    if (fwrite(outLeft, sizeof outLeft, 1, output) != 1 || fwrite(outRight, sizeof outRight, 1, output) != 1) {
        perror(outputPath);
        return 0;
    }
    return 1;
}

static int finishRender(FILE* output, const char* outputPath, int programs)
{
    if (fclose(output) != 0) {
        perror(outputPath);
        return 1;
    }
    printf("rendered %d programs\n", programs);
    return 0;
}

/* ---- VST 2.4 ---- */

static intptr_t hostCallback(Effect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    (void)effect, (void)index, (void)value, (void)ptr, (void)opt;
    return opcode == kHostVersion ? 2400 : 0;
}

static intptr_t dispatch(Effect* effect, int32_t opcode, int32_t index, intptr_t value, float opt)
{
    return effect->dispatcher(effect, opcode, index, value, NULL, opt);
}

static EntryPoint vstEntry(const char* path)
{
    return (EntryPoint)(uintptr_t)symbol(path, "VSTPluginMain");
}

static int renderVst(const char* path, const char* outputPath)
{
    Effect* effect = vstEntry(path)(hostCallback);
    if (effect == NULL || effect->magic != kMagic || effect->numInputs != 2 || effect->numOutputs != 2) {
        fprintf(stderr, "the entry point gave no usable stereo effect\n");
        return 1;
    }
    FILE* output = fopen(outputPath, "wb");
    if (output == NULL) {
        perror(outputPath);
        return 1;
    }
    dispatch(effect, kOpen, 0, 0, 0.0f);
    dispatch(effect, kSetSampleRate, 0, 0, (float)kSampleRate);
    dispatch(effect, kSetBlockSize, 0, kBlock, 0.0f);
    for (int32_t program = 0; program < effect->numPrograms; ++program) {
        uint32_t noise = 12345u;
        dispatch(effect, kSetProgram, 0, program, 0.0f);
        dispatch(effect, kMainsChanged, 0, 1, 0.0f);
        for (long block = 0; block < kBlocksPerProgram; ++block) {
            fillInput(inLeft, inRight, block * kBlock, &noise);
            effect->processReplacing(effect, inputs, outputs, kBlock);
            if (!writeBlock(output, outputPath)) return 1;
        }
        dispatch(effect, kMainsChanged, 0, 0, 0.0f);
    }
    dispatch(effect, kClose, 0, 0, 0.0f);
    return finishRender(output, outputPath, effect->numPrograms);
}

/* ---- CLAP ---- */

/* A host that offers no extensions: the plug-in must manage without any. */
static const void* clapHostExtension(const ClapHost* host, const char* id)
{
    (void)host, (void)id;
    return NULL;
}

static void clapHostRequest(const ClapHost* host) { (void)host; }

static const ClapHost clapHost = {
    {1, 2, 10}, NULL, "old-libc-host", "", "", "1.0.0", clapHostExtension, clapHostRequest, clapHostRequest,
    clapHostRequest,
};

static uint32_t noEvents(const ClapInputEvents* list)
{
    (void)list;
    return 0;
}

static const void* noEvent(const ClapInputEvents* list, uint32_t index)
{
    (void)list, (void)index;
    return NULL;
}

static bool refuseEvent(const ClapOutputEvents* list, const void* event)
{
    (void)list, (void)event;
    return false;
}

static const ClapInputEvents clapNoInput = {NULL, noEvents, noEvent};
static const ClapOutputEvents clapNoOutput = {NULL, refuseEvent};

/* The file's entry, initialised, and its plug-in factory; exits on failure. */
static const ClapPluginFactory* clapFactory(const char* path, const ClapEntry** entryOut)
{
    const ClapEntry* entry = symbol(path, "clap_entry");
    if (entry->version.major < 1 || !entry->init(path)) {
        fprintf(stderr, "clap_entry (version %u.%u.%u) refused to start\n", entry->version.major,
                entry->version.minor, entry->version.revision);
        exit(1);
    }
    const ClapPluginFactory* factory = entry->getFactory("clap.plugin-factory");
    if (factory == NULL || factory->count(factory) < 1 || factory->descriptor(factory, 0) == NULL) {
        fprintf(stderr, "the file has no plug-in factory with a plug-in\n");
        exit(1);
    }
    *entryOut = entry;
    return factory;
}

static const char* clapFirstId(const ClapPluginFactory* factory)
{
    return factory->descriptor(factory, 0)->id;
}

static int renderClap(const char* path, const char* outputPath)
{
    const ClapEntry* entry;
    const ClapPluginFactory* factory = clapFactory(path, &entry);
    const ClapPlugin* plugin = factory->create(factory, &clapHost, clapFirstId(factory));
    if (plugin == NULL || !plugin->init(plugin)) {
        fprintf(stderr, "the factory gave no usable plug-in\n");
        return 1;
    }
    const ClapPresetLoad* presets = plugin->getExtension(plugin, "clap.preset-load/2");
    if (presets == NULL) {
        fprintf(stderr, "the plug-in loads no presets\n");
        return 1;
    }
    FILE* output = fopen(outputPath, "wb");
    if (output == NULL) {
        perror(outputPath);
        return 1;
    }
    const ClapAudioBuffer audioIn = {inputs, NULL, 2, 0, 0};
    ClapAudioBuffer audioOut = {outputs, NULL, 2, 0, 0};
    ClapProcess block = {0, kBlock, NULL, &audioIn, &audioOut, 1, 1, &clapNoInput, &clapNoOutput};
    int program = 0;
    for (; program < kMaxPrograms; ++program) {
        char loadKey[16];
        snprintf(loadKey, sizeof loadKey, "%d", program);
        if (!presets->fromLocation(plugin, kClapPresetInPlugin, NULL, loadKey)) break;
        if (!plugin->activate(plugin, kSampleRate, 1, kBlock) || !plugin->startProcessing(plugin)) {
            fprintf(stderr, "program %d: the plug-in did not start\n", program);
            return 1;
        }
        uint32_t noise = 12345u;
        for (long n = 0; n < kBlocksPerProgram; ++n) {
            fillInput(inLeft, inRight, n * kBlock, &noise);
            if (plugin->process(plugin, &block) == kClapProcessError) {
                fprintf(stderr, "program %d: process failed\n", program);
                return 1;
            }
            block.steadyTime += kBlock;
            if (!writeBlock(output, outputPath)) return 1;
        }
        plugin->stopProcessing(plugin);
        plugin->deactivate(plugin);
    }
    plugin->destroy(plugin);
    entry->deinit();
    return finishRender(output, outputPath, program);
}

/* ---- VST 3 ---- */

/* A VST 3 object is a pointer to its table of functions; slot n is called
 * with the object first, as one of the function types below. */
typedef void (*Slot)(void);
typedef struct {
    const Slot* table;
} Vst3Object;

typedef struct {
    char cid[16];
    int32_t cardinality;
    char category[32];
    char name[64];
} Vst3ClassInfo;
_Static_assert(sizeof(Vst3ClassInfo) == 116, "class info record");

typedef uint32_t (*Vst3Release)(Vst3Object*);
typedef int32_t (*Vst3Initialize)(Vst3Object*, void* context);
typedef int32_t (*Vst3Terminate)(Vst3Object*);
typedef int32_t (*Vst3CountClasses)(Vst3Object*);
typedef int32_t (*Vst3GetClassInfo)(Vst3Object*, int32_t index, Vst3ClassInfo*);
typedef int32_t (*Vst3CreateInstance)(Vst3Object*, const char* cid, const char* iid, Vst3Object** object);
typedef Vst3Object* (*Vst3CreateView)(Vst3Object*, const char* name);

enum { kVst3Release = 2, kVst3Initialize = 3, kVst3Terminate = 4, kVst3CountClasses = 4, kVst3GetClassInfo = 5,
       kVst3CreateInstance = 6, kVst3CreateView = 17, kVst3Ok = 0 };

static const char kIEditController[16] = {'\xDC', '\xD7', '\xBB', '\xE3', '\x77', '\x42', '\x44', '\x8D',
                                          '\xA8', '\x74', '\xAA', '\xCC', '\x97', '\x9C', '\x75', '\x9E'};

static uint32_t vst3Release(Vst3Object* object)
{
    return ((Vst3Release)object->table[kVst3Release])(object);
}

/* The module's controller class, created and initialised as a host does
 * before it asks for the editor; the module stays loaded. */
static int vst3View(const char* path)
{
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (library == NULL) {
        fprintf(stderr, "dlopen: %s\n", dlerror());
        return 1;
    }
    bool (*moduleEntry)(void*) = (bool (*)(void*))(uintptr_t)dlsym(library, "ModuleEntry");
    Vst3Object* (*getFactory)(void) = (Vst3Object * (*)(void))(uintptr_t)dlsym(library, "GetPluginFactory");
    if (moduleEntry == NULL || getFactory == NULL || !moduleEntry(library)) {
        fprintf(stderr, "the module has no usable ModuleEntry or GetPluginFactory\n");
        return 1;
    }
    Vst3Object* factory = getFactory();
    const int32_t classes = ((Vst3CountClasses)factory->table[kVst3CountClasses])(factory);
    Vst3Object* controller = NULL;
    for (int32_t i = 0; i < classes && controller == NULL; ++i) {
        Vst3ClassInfo info;
        if (((Vst3GetClassInfo)factory->table[kVst3GetClassInfo])(factory, i, &info) != kVst3Ok ||
            strcmp(info.category, "Component Controller Class") != 0)
            continue;
        ((Vst3CreateInstance)factory->table[kVst3CreateInstance])(factory, info.cid, kIEditController, &controller);
    }
    if (controller == NULL ||
        ((Vst3Initialize)controller->table[kVst3Initialize])(controller, NULL) != kVst3Ok) {
        fprintf(stderr, "the module gave no controller\n");
        return 1;
    }
    Vst3Object* view = ((Vst3CreateView)controller->table[kVst3CreateView])(controller, "editor");
    printf("editor view: %s\n", view != NULL ? "yes" : "none");
    if (view != NULL) vst3Release(view);
    ((Vst3Terminate)controller->table[kVst3Terminate])(controller);
    const uint32_t left = vst3Release(controller);
    vst3Release(factory);
    if (left != 0) {
        fprintf(stderr, "the controller kept %u references\n", left);
        return 1;
    }
    return 0;
}

/* ---- The LV2 editor ---- */

/* The LV2 UI descriptor as the format's public header lays it out. */
typedef struct {
    const char* URI;
    void* data;
} Lv2Feature;

typedef struct Lv2UiDescriptor {
    const char* URI;
    void* (*instantiate)(const struct Lv2UiDescriptor* descriptor, const char* pluginUri, const char* bundlePath,
                         void (*write)(void*, uint32_t, uint32_t, uint32_t, const void*), void* controller,
                         void** widget, const Lv2Feature* const* features);
    void (*cleanup)(void* handle);
    void (*portEvent)(void* handle, uint32_t port, uint32_t size, uint32_t format, const void* buffer);
    const void* (*extensionData)(const char* uri);
} Lv2UiDescriptor;

static void lv2NoWrite(void* controller, uint32_t port, uint32_t size, uint32_t format, const void* buffer)
{
    (void)controller, (void)port, (void)size, (void)format, (void)buffer;
}

/* Embedded in a host window, as jalv or a DAW asks for the editor. */
static int lv2Editor(const char* path, const char* pluginUri)
{
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (library == NULL) {
        fprintf(stderr, "dlopen: %s\n", dlerror());
        return 1;
    }
    const Lv2UiDescriptor* (*entry)(uint32_t) =
        (const Lv2UiDescriptor* (*)(uint32_t))(uintptr_t)dlsym(library, "lv2ui_descriptor");
    const Lv2UiDescriptor* descriptor = entry != NULL ? entry(0) : NULL;
    if (descriptor == NULL || descriptor->extensionData("http://lv2plug.in/ns/extensions/ui#idleInterface") == NULL) {
        fprintf(stderr, "the library has no usable lv2ui_descriptor\n");
        return 1;
    }
    const Lv2Feature parent = {"http://lv2plug.in/ns/extensions/ui#parent", (void*)(uintptr_t)1};
    const Lv2Feature* const features[] = {&parent, NULL};
    void* widget = NULL;
    void* ui = descriptor->instantiate(descriptor, pluginUri, "", lv2NoWrite, NULL, &widget, features);
    printf("lv2 editor: %s\n", ui != NULL ? "yes" : "none");
    if (ui != NULL) descriptor->cleanup(ui);
    return 0;
}

/* ---- The VST 2.4 and CLAP editors ---- */

static bool clapRegisterTimer(const ClapHost* host, uint32_t periodMs, uint32_t* id)
{
    (void)host, (void)periodMs;
    *id = 0;
    return true;
}

static bool clapUnregisterTimer(const ClapHost* host, uint32_t id)
{
    (void)host, (void)id;
    return true;
}

static const ClapHostTimers clapTimers = {clapRegisterTimer, clapUnregisterTimer};

/* A host that drives an editor by its timers, as an editor needs. */
static const void* clapEditorHostExtension(const ClapHost* host, const char* id)
{
    (void)host;
    return strcmp(id, "clap.timer-support") == 0 ? &clapTimers : NULL;
}

static const ClapHost clapEditorHost = {
    {1, 2, 10}, NULL, "old-libc-host", "", "", "1.0.0", clapEditorHostExtension, clapHostRequest, clapHostRequest,
    clapHostRequest,
};

/* An X11 window id that no server gave out: no editor may open in it. */
enum { kSomeWindow = 0x400001 };

static int vstEditor(const char* path)
{
    Effect* effect = vstEntry(path)(hostCallback);
    if (effect == NULL || effect->magic != kMagic || (effect->flags & kHasEditor) == 0) {
        fprintf(stderr, "the library gave no instance with an editor\n");
        return 1;
    }
    const intptr_t opened = effect->dispatcher(effect, kEditOpen, 0, 0, (void*)(uintptr_t)kSomeWindow, 0.0f);
    printf("vst editor: %s\n", opened != 0 ? "yes" : "none");
    effect->dispatcher(effect, kEditClose, 0, 0, NULL, 0.0f);
    effect->dispatcher(effect, kClose, 0, 0, NULL, 0.0f);
    return 0;
}

/* In the order hosts open an embedded editor; any step refused is no editor. */
static int clapEditor(const char* path)
{
    const ClapEntry* entry;
    const ClapPluginFactory* factory = clapFactory(path, &entry);
    const ClapPlugin* plugin = factory->create(factory, &clapEditorHost, clapFirstId(factory));
    if (plugin == NULL || !plugin->init(plugin)) {
        fprintf(stderr, "the factory gave no usable plug-in\n");
        return 1;
    }
    const ClapGui* gui = plugin->getExtension(plugin, "clap.gui");
    if (gui == NULL) {
        fprintf(stderr, "the plug-in offers no editor\n");
        return 1;
    }
    const ClapWindow window = {"x11", kSomeWindow};
    bool shown = gui->isApiSupported(plugin, "x11", false);
    if (shown && gui->create(plugin, "x11", false)) {
        shown = gui->setParent(plugin, &window);
        gui->destroy(plugin);
    } else {
        shown = false;
    }
    printf("clap editor: %s\n", shown ? "yes" : "none");
    plugin->destroy(plugin);
    entry->deinit();
    return 0;
}

/* ---- The allocator ---- */

/* The allocator, replaced for the whole process: the plug-in's calls bind to
 * these definitions. While armed it counts, and fails the chosen attempts. */
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* pointer);

static struct {
    int armed, fromThere;
    long failAt, attempts, allocations, frees, failed;
} heap;

static int attemptFails(void)
{
    if (!heap.armed) return 0;
    const long n = ++heap.attempts;
    const int fail = heap.failAt > 0 && (heap.fromThere ? n >= heap.failAt : n == heap.failAt);
    heap.failed += fail;
    return fail;
}

static void* allocated(void* pointer)
{
    if (heap.armed && pointer != NULL) ++heap.allocations;
    return pointer;
}

void* malloc(size_t size) { return attemptFails() ? NULL : allocated(__libc_malloc(size)); }
void* calloc(size_t count, size_t size) { return attemptFails() ? NULL : allocated(__libc_calloc(count, size)); }
void* memalign(size_t alignment, size_t size) { return attemptFails() ? NULL : allocated(__libc_memalign(alignment, size)); }
void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }

void* realloc(void* pointer, size_t size)
{
    if (attemptFails()) return NULL;
    void* moved = __libc_realloc(pointer, size);
    if (heap.armed && pointer != NULL && (moved != NULL || size == 0)) ++heap.frees;
    return allocated(moved);
}

int posix_memalign(void** out, size_t alignment, size_t size)
{
    void* pointer = memalign(alignment, size);
    if (pointer == NULL) return 12; /* ENOMEM */
    *out = pointer;
    return 0;
}

void free(void* pointer)
{
    if (heap.armed && pointer != NULL) ++heap.frees;
    __libc_free(pointer);
}

/* failAt 0 fails nothing and only counts. */
static void arm(int fromThere, long failAt)
{
    memset(&heap, 0, sizeof heap);
    heap.fromThere = fromThere;
    heap.failAt = failAt;
    heap.armed = 1;
}

/* One format's way to open an instance and to close it again. */
typedef struct {
    void* (*open)(void);
    void (*close)(void*);
} Opener;

static EntryPoint vstOpenEntry;

static void* vstOpen(void) { return vstOpenEntry(hostCallback); }

static void vstClose(void* instance)
{
    Effect* effect = instance;
    dispatch(effect, kMainsChanged, 0, 0, 0.0f);
    dispatch(effect, kClose, 0, 0, 0.0f);
}

static const ClapPluginFactory* clapOpenFactory;

/* Opening a CLAP instance is creating it and its init: a refusal at either
 * step must leave nothing behind once the host has destroyed what it got. */
static void* clapOpen(void)
{
    const ClapPlugin* plugin = clapOpenFactory->create(clapOpenFactory, &clapHost, clapFirstId(clapOpenFactory));
    if (plugin == NULL || plugin->init(plugin)) return (void*)(uintptr_t)plugin;
    heap.failAt = 0;
    plugin->destroy(plugin);
    return NULL;
}

static void clapClose(void* instance)
{
    const ClapPlugin* plugin = instance;
    plugin->destroy(plugin);
}

static int allocationFailures(Opener opener)
{
    arm(0, 0);
    void* normal = opener.open();
    heap.armed = 0;
    const long total = heap.allocations;
    if (normal == NULL || total == 0) {
        fprintf(stderr, "opening without failures: instance %p after %ld allocations\n", normal, total);
        return 1;
    }
    opener.close(normal);
    int faults = 0;
    for (int fromThere = 0; fromThere <= 1; ++fromThere) {
        for (long nth = 1; nth <= total; ++nth) {
            arm(fromThere, nth);
            void* instance = opener.open();
            heap.armed = 0;
            if (instance != NULL || heap.failed == 0 || heap.allocations != heap.frees) {
                fprintf(stderr, "%s allocation %ld of %ld: instance %p, %ld failed, %ld allocated, %ld freed\n",
                        fromThere ? "from" : "only", nth, total, instance, heap.failed, heap.allocations,
                        heap.frees);
                ++faults;
            }
            if (instance != NULL) opener.close(instance);
        }
    }
    printf("failed each of %ld allocations in turn: %d faults\n", total, faults);
    return faults != 0;
}

static int vstAllocationFailures(const char* path)
{
    vstOpenEntry = vstEntry(path);
    return allocationFailures((Opener){vstOpen, vstClose});
}

static int clapAllocationFailures(const char* path)
{
    const ClapEntry* entry;
    clapOpenFactory = clapFactory(path, &entry);
    const int result = allocationFailures((Opener){clapOpen, clapClose});
    entry->deinit();
    return result;
}

int main(int argc, char** argv)
{
    printf("C library %s\n", gnu_get_libc_version());
    const int vst = argc >= 3 && strcmp(argv[2], "vst") == 0;
    const int clap = argc >= 3 && strcmp(argv[2], "clap") == 0;
    if (argc == 5 && strcmp(argv[1], "render") == 0 && (vst || clap))
        return vst ? renderVst(argv[3], argv[4]) : renderClap(argv[3], argv[4]);
    if (argc == 4 && strcmp(argv[1], "allocation-failures") == 0 && (vst || clap))
        return vst ? vstAllocationFailures(argv[3]) : clapAllocationFailures(argv[3]);
    if (argc == 3 && strcmp(argv[1], "view") == 0) return vst3View(argv[2]);
    if (argc == 4 && strcmp(argv[1], "lv2ui") == 0) return lv2Editor(argv[2], argv[3]);
    if (argc == 4 && strcmp(argv[1], "editor") == 0 && (vst || clap))
        return vst ? vstEditor(argv[3]) : clapEditor(argv[3]);
    fprintf(stderr,
            "usage: %s render vst|clap FILE OUTPUT | allocation-failures vst|clap FILE | editor vst|clap FILE | view FILE |"
            " lv2ui FILE PLUGIN_URI\n",
            argv[0]);
    return 2;
}
