// The program each layer is linked into whole (CMakeLists.txt, katro_layer_link):
// it runs nothing; that it links at all is the check.
int main() { return 0; }
