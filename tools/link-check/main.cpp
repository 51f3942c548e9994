// An empty program linked with every object of one layer library and the
// layers below it only: it links exactly when that layer calls nothing of
// a layer above it.
int main()
{
    return 0;
}
