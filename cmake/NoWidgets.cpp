// The link check of a logic library: linked with every object of the library
// and nothing of Qt Widgets, so that a widget used in logic fails the build.
// Never run.
int main()
{
    return 0;
}
