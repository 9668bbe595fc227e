// qv_stopandgopicgen: draws the go/no-go game's go and stop pictures into the build's assets folder.
#include "generator_main.h"
#include "stopandgo_picture_set.h"

int main(int argc, char** argv)
{
    using namespace qv::tools;
    return run_generator(
        argc, argv, "qv_stopandgopicgen", QStringLiteral("Draws the go/no-go game's pictures."),
        [] { return stopandgo_picture_set::files(); }, [](const QString& dir) { stopandgo_picture_set::write(dir); });
}
