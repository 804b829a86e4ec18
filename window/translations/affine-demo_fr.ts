<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="ja">
<context>
    <name>TForm1</name>
    <message>
        <source>アフィン変換のパラメータ</source>
        <translation>Paramètres de la transformation affine</translation>
    </message>
    <message>
        <source>平行移動</source>
        <translation>Translation</translation>
    </message>
    <message>
        <source>回転角度(度)</source>
        <translation>Angle de rotation (degrés)</translation>
    </message>
    <message>
        <source>拡大率</source>
        <translation>Facteur d&apos;échelle</translation>
    </message>
    <message>
        <source>左の図で枠に囲まれた範囲の画像を、上で指定したパラメータで変換したもの</source>
        <translation>La zone encadrée dans l&apos;image de gauche, transformée avec les paramètres réglés ci-dessus</translation>
    </message>
    <message>
        <source>The region inside the red outline, turned back onto the upright square.</source>
        <translation>La zone à l&apos;intérieur du contour rouge, ramenée sur le carré droit.</translation>
    </message>
    <message>
        <source>The picture, with the transformed square outlined in red.</source>
        <translation>L&apos;image, avec le carré transformé entouré de rouge.</translation>
    </message>
</context>
</TS>
