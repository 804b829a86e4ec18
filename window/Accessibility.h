// What a screen reader meets: each track bar named by its caption with its marker and value labels
// tied to it, and both views named by the labels that explain them.
#pragma once

namespace Affine {

class TForm1;

// How the program's own widgets appear to assistive technology; once, before the first of them.
void InstallAccessibleInterfaces();
void DescribeForScreenReaders(TForm1& Form);

}  // namespace Affine
