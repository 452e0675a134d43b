/*
 * Implements the framework's createEditor by building a GrumwellEditor, which the caller owns.
 */
#include "Editor.h"
#include "GrumwellEditor.h"

std::unique_ptr<kez::ui::Editor> kez::ui::createEditor(const Plugin& descriptions, EditorHost& host, int scale)
{
    return std::make_unique<grumwell::GrumwellEditor>(descriptions, host, scale);
}
