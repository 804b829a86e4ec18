<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="ja">
<context>
    <name>TForm1</name>
    <message>
        <source>アフィン変換のパラメータ</source>
        <translation>Parameter der affinen Transformation</translation>
    </message>
    <message>
        <source>平行移動</source>
        <translation>Verschiebung</translation>
    </message>
    <message>
        <source>回転角度(度)</source>
        <translation>Drehwinkel (Grad)</translation>
    </message>
    <message>
        <source>拡大率</source>
        <translation>Skalierungsfaktor</translation>
    </message>
    <message>
        <source>左の図で枠に囲まれた範囲の画像を、上で指定したパラメータで変換したもの</source>
        <translation>Der im linken Bild umrahmte Bereich, mit den oben eingestellten Parametern transformiert</translation>
    </message>
    <message>
        <source>The region inside the red outline, turned back onto the upright square.</source>
        <translation>Der Bereich innerhalb des roten Umrisses, zurück auf das aufrechte Quadrat gedreht.</translation>
    </message>
    <message>
        <source>The picture, with the transformed square outlined in red.</source>
        <translation>Das Bild, mit dem transformierten Quadrat rot umrandet.</translation>
    </message>
</context>
</TS>
