# The compiler's own library is linked where it is built; its tests read levels back with the engine.
set(links ${layer_of_tesselgrove})
