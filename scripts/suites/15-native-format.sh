# The native code keeps its clang-format layout (apps/web/native/.clang-format).
suite native-format "$here/scripts/check-native-format"
