"""The window's own layout (window/Form1.ui) as the build's generators and the tests read it: the
form and each component in the layout's order, with its class, rectangle and the properties that
its readers use (texts, numbers, booleans, a font's family)."""
import os
import xml.etree.ElementTree as ElementTree

FORM1_UI = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "window", "Form1.ui")


class Widget:
    def __init__(self, element):
        self.element = element
        self.name, self.kind = element.get("name"), element.get("class")
        rect = self.property("geometry").find("rect")
        self.rect = tuple(int(rect.findtext(k)) for k in ("x", "y", "width", "height"))

    def property(self, name):
        return self.element.find(f"property[@name='{name}']")

    def text(self, name):
        """A string property; None where the widget has none."""
        found = self.property(name)
        return found.findtext("string") if found is not None else None

    def number(self, name):
        return int(self.element.findtext(f"property[@name='{name}']/number"))

    def flag(self, name):
        found = self.property(name)
        return found is not None and found.findtext("bool") == "true"

    def font_family(self):
        found = self.property("font")
        return found.findtext("font/family") if found is not None else None


class Form(Widget):
    def __init__(self, path=FORM1_UI):
        super().__init__(ElementTree.parse(path).getroot().find("widget"))
        self.widgets = [Widget(w) for w in self.element.findall("widget")]

    def track_bars(self):
        return [w for w in self.widgets if w.kind == "Affine::TTrackBar"]

    def by_name(self):
        """Every component by its name, the form's own under its name."""
        return {w.name: w for w in [self, *self.widgets]}
