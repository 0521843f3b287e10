# The ordinary x86-64 build, with its programs run under qemu-x86_64 so that they meet
# the processor model that QEMU_CPU names (the test presets set it): the x87 and AVX2
# paths, and the choice between them, run as on machines without AVX-512 or without
# AVX, whatever this machine has.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-x86_64)
