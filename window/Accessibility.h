// What a screen reader meets: each track bar named by its caption with its marker and value labels
// tied to it, and both views named by the labels that explain them.
#pragma once

class QWidget;

namespace Affine {

// How the program's own widgets appear to assistive technology; once, before the first of them.
void InstallAccessibleInterfaces();
// Names, descriptions and label ties for the window's components, found by their names.
void DescribeForScreenReaders(QWidget& Form);

}  // namespace Affine
