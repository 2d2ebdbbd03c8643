#pragma once
// The tutorial's background decoration, scattered at random when the scene
// starts: each group places `count` clones of templates drawn from its list,
// at integer positions within its bounds (minimum included, maximum excluded).
#include "platform/Runtime.h"

#include <vector>

namespace Quarn {

/// One group of decoration.
class elements {
public:
    int count = 0;
    std::vector<Engine::TemplateRef> StuffInBackground;
    int yMax = 0;
    int yMin = 0;
    int xMax = 0;
    int xMin = 0;
    int zMin = 0;
    int zMax = 0;

    static void describe(Engine::RecordInfo<elements>& r) {
        r.field("count", &elements::count)
            .field("StuffInBackground", &elements::StuffInBackground)
            .field("yMax", &elements::yMax)
            .field("yMin", &elements::yMin)
            .field("xMax", &elements::xMax)
            .field("xMin", &elements::xMin)
            .field("zMin", &elements::zMin)
            .field("zMax", &elements::zMax);
    }
};

class TutorialBackground : public Engine::Component {
public:
    std::vector<elements> bgelements;

    void start() override;

    /// Defined after the reader of a group below, which it uses.
    static void describe(Engine::ClassInfo<TutorialBackground>& c);
};

} // namespace Quarn

namespace Quarn::Engine {

/// A group that places clones needs templates to clone: a count above 0 with an empty
/// list, or a list entry that names no template, is an error of the data, told with the
/// file and place when the scene is read.
template <> struct FieldCodec<Quarn::elements> {
    static void read(Quarn::elements& v, const Data& d, LoadContext& ctx, const DataPath& p);
    static void remap(Quarn::elements&, const Remap&) {}
};

} // namespace Quarn::Engine
