/*
 * Creates a new effect on the heap for each call.
 */
#include "Grumwell.h"
#include "PluginFactory.h"

kez::Plugin* kez::createPlugin() { return new Grumwell; }
