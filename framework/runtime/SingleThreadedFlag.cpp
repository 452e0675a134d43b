// The statically linked C++ runtime reads this flag to skip atomic reference
// counts while the process has one thread. The C library only provides it
// from version 2.32 on, and taking it from there would keep the plug-in off
// every system with an older one. Zero is always a truthful value (it only
// says "not known to be single-threaded"), and a host that loads plug-ins
// runs several threads anyway, so the runtime takes the same atomic paths it
// would take there.
extern "C" {
__attribute__((visibility("hidden"))) char __libc_single_threaded = 0;
}
