<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>TForm1</name>
    <message>
        <source>アフィン変換のパラメータ</source>
        <translation>Affine transformation parameters</translation>
    </message>
    <message>
        <source>平行移動</source>
        <translation>Translation</translation>
    </message>
    <message>
        <source>回転角度(度)</source>
        <translation>Rotation angle (degrees)</translation>
    </message>
    <message>
        <source>拡大率</source>
        <translation>Scale factor</translation>
    </message>
    <message>
        <source>左の図で枠に囲まれた範囲の画像を、上で指定したパラメータで変換したもの</source>
        <translation>The area framed in the picture on the left, transformed with the parameters set above</translation>
    </message>
    <message>
        <source>The region inside the red outline, turned back onto the upright square.</source>
        <translation>The region inside the red outline, turned back onto the upright square.</translation>
    </message>
    <message>
        <source>The picture, with the transformed square outlined in red.</source>
        <translation>The picture, with the transformed square outlined in red.</translation>
    </message>
</context>
</TS>
