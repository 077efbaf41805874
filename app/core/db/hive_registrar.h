#pragma once

namespace zuvo {

class BoxStore;

// Registers the record adapters of the program's boxes, in their fixed order.
class HiveRegistrar
{
public:
    static void registerAdapters(BoxStore &store);
};

} // namespace zuvo
