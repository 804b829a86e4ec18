// What a screen reader meets: each track bar named by its caption with its marker and value labels
// tied to it, and both views named by the labels that explain them.
#pragma once

namespace Affine {

class TForm1;

void DescribeForScreenReaders(TForm1& Form);

}  // namespace Affine
