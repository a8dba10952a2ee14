#pragma once

#include "editor/page_layers.h"
#include "editor/tarnwell_editor.h"

// The benchmarks' switch for the editor's kept layers: off, every paint draws the whole page afresh.
struct LayerBenchAccess
{
    static void keepLayers (TarnwellEditor& e, bool keep) { e.pageLayers->enabled = keep; }
    static size_t layerBytes (const TarnwellEditor& e) { return e.pageLayers->imageBytes(); }
};
