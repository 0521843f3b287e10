// Linked with one layer's library whole and only the libraries below it: the link
// fails when the layer calls into a layer above it.
int main() { return 0; }
