// qv_reasoningpicgen: draws the reasoning games' picture sets into the build's assets folder, a
// tool of its own so that the other pictures are not drawn again when only these change.
#include "generator_main.h"
#include "reasoning_picture_set.h"

int main(int argc, char** argv)
{
    using namespace qv::tools;
    return run_generator(
        argc, argv, "qv_reasoningpicgen", QStringLiteral("Draws the reasoning games' pictures."),
        [] { return reasoning_picture_set::files(); }, [](const QString& dir) { reasoning_picture_set::write(dir); });
}
