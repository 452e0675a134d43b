/* A host for one question: does the plug-in library work on an older C
 * library than the one it was built with? Written in C and linked against
 * nothing but the C library, so the same program runs on the old library
 * and on the build machine's own.
 *
 *   old-libc-host render LIBRARY OUTPUT   every factory program over a fixed
 *                                         signal, raw 32-bit floats
 *   old-libc-host allocation-failures LIBRARY
 *                                         each allocation of opening an
 *                                         instance failed in turn: the entry
 *                                         point returns null, nothing leaks
 *
 * Both print the C library's version first. */
#include <dlfcn.h>
#include <gnu/libc-version.h>
#include <malloc.h>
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
       kMainsChanged = 12, kHostVersion = 1 };
enum { kBlock = 256, kBlocksPerProgram = 8 };

static intptr_t hostCallback(Effect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    (void)effect, (void)index, (void)value, (void)ptr, (void)opt;
    return opcode == kHostVersion ? 2400 : 0;
}

static EntryPoint load(const char* path)
{
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (library == NULL) {
        fprintf(stderr, "dlopen: %s\n", dlerror());
        exit(1);
    }
    EntryPoint entry = (EntryPoint)(uintptr_t)dlsym(library, "VSTPluginMain");
    if (entry == NULL) {
        fprintf(stderr, "%s has no VSTPluginMain\n", path);
        exit(1);
    }
    return entry;
}

static intptr_t dispatch(Effect* effect, int32_t opcode, int32_t index, intptr_t value, float opt)
{
    return effect->dispatcher(effect, opcode, index, value, NULL, opt);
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

static int render(const char* path, const char* outputPath)
{
    Effect* effect = load(path)(hostCallback);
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
    dispatch(effect, kSetSampleRate, 0, 0, 44100.0f);
    dispatch(effect, kSetBlockSize, 0, kBlock, 0.0f);
    static float inLeft[kBlock], inRight[kBlock], outLeft[kBlock], outRight[kBlock];
    float* inputs[2] = {inLeft, inRight};
    float* outputs[2] = {outLeft, outRight};
    for (int32_t program = 0; program < effect->numPrograms; ++program) {
        uint32_t noise = 12345u;
        dispatch(effect, kSetProgram, 0, program, 0.0f);
        dispatch(effect, kMainsChanged, 0, 1, 0.0f);
        for (long block = 0; block < kBlocksPerProgram; ++block) {
            fillInput(inLeft, inRight, block * kBlock, &noise);
            effect->processReplacing(effect, inputs, outputs, kBlock);
            if (fwrite(outLeft, sizeof outLeft, 1, output) != 1 || fwrite(outRight, sizeof outRight, 1, output) != 1) {
                perror(outputPath);
                return 1;
            }
        }
        dispatch(effect, kMainsChanged, 0, 0, 0.0f);
    }
    dispatch(effect, kClose, 0, 0, 0.0f);
    if (fclose(output) != 0) {
        perror(outputPath);
        return 1;
    }
    printf("rendered %d programs\n", effect->numPrograms);
    return 0;
}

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
    const int fail = heap.fromThere ? n >= heap.failAt : n == heap.failAt;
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

static void arm(int fromThere, long failAt)
{
    memset(&heap, 0, sizeof heap);
    heap.fromThere = fromThere;
    heap.failAt = failAt;
    heap.armed = 1;
}

static void closeEffect(Effect* effect)
{
    dispatch(effect, kMainsChanged, 0, 0, 0.0f);
    dispatch(effect, kClose, 0, 0, 0.0f);
}

static int allocationFailures(const char* path)
{
    const EntryPoint entry = load(path);
    arm(0, 0);
    Effect* normal = entry(hostCallback);
    heap.armed = 0;
    const long total = heap.allocations;
    if (normal == NULL || total == 0) {
        fprintf(stderr, "opening without failures: effect %p after %ld allocations\n", (void*)normal, total);
        return 1;
    }
    closeEffect(normal);
    int faults = 0;
    for (int fromThere = 0; fromThere <= 1; ++fromThere) {
        for (long nth = 1; nth <= total; ++nth) {
            arm(fromThere, nth);
            Effect* effect = entry(hostCallback);
            heap.armed = 0;
            if (effect != NULL || heap.failed == 0 || heap.allocations != heap.frees) {
                fprintf(stderr, "%s allocation %ld of %ld: effect %p, %ld failed, %ld allocated, %ld freed\n",
                        fromThere ? "from" : "only", nth, total, (void*)effect, heap.failed, heap.allocations,
                        heap.frees);
                ++faults;
            }
            if (effect != NULL) closeEffect(effect);
        }
    }
    printf("failed each of %ld allocations in turn: %d faults\n", total, faults);
    return faults != 0;
}

int main(int argc, char** argv)
{
    printf("C library %s\n", gnu_get_libc_version());
    if (argc == 4 && strcmp(argv[1], "render") == 0) return render(argv[2], argv[3]);
    if (argc == 3 && strcmp(argv[1], "allocation-failures") == 0) return allocationFailures(argv[2]);
    fprintf(stderr, "usage: %s render LIBRARY OUTPUT | allocation-failures LIBRARY\n", argv[0]);
    return 2;
}
