/*
 * Validates decoration groups while a scene is read, then clones their templates at random spots
 * on start. The reader's checks let start() draw from the template list without testing it.
 */
#include "tutorial/TutorialBackground.h"

#include "platform/Random.h"

namespace Quarn {

using namespace Engine;

void TutorialBackground::describe(ClassInfo<TutorialBackground>& c) { c.field("bgelements", &TutorialBackground::bgelements); }

void TutorialBackground::start() {
    for (const elements& group : bgelements) {
        for (int i = 0; i < group.count; ++i) {
            // With yMin 2 and yMax 5 this gives 2, 3 or 4.
            const int y = Random::range(group.yMin, group.yMax);
            const int x = Random::range(group.xMin, group.xMax);
            const int z = Random::range(group.zMin, group.zMax);
            // Three templates give an index of 0 to 2; an empty list never gets here, because
            // read() rejects it for a positive count.
            const int k = Random::range(0, static_cast<int>(group.StuffInBackground.size()));
            instantiate(group.StuffInBackground[static_cast<std::size_t>(k)],
                        Vec3{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)}, 0, nullptr);
        }
    }
}

} // namespace Quarn

namespace Quarn::Engine {

void FieldCodec<Quarn::elements>::read(Quarn::elements& v, const Data& d, LoadContext& ctx, const DataPath& p) {
    // The fields must be filled first, as the checks below look at the values read.
    readRecord(&v, RecordInfo<Quarn::elements>::get().list, d, ctx, p);
    const DataPath list = p.member("StuffInBackground");
    for (std::size_t i = 0; i < v.StuffInBackground.size(); ++i)
        if (!v.StuffInBackground[i]) list.index(i).fail("expected a template to clone");
    if (v.count > 0 && v.StuffInBackground.empty())
        list.fail("a group that places " + std::to_string(v.count) + " clone" + (v.count == 1 ? "" : "s") +
                  " needs at least one template");
}

} // namespace Quarn::Engine
