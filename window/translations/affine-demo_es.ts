<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="ja">
<context>
    <name>TForm1</name>
    <message>
        <source>アフィン変換のパラメータ</source>
        <translation>Parámetros de la transformación afín</translation>
    </message>
    <message>
        <source>平行移動</source>
        <translation>Traslación</translation>
    </message>
    <message>
        <source>回転角度(度)</source>
        <translation>Ángulo de rotación (grados)</translation>
    </message>
    <message>
        <source>拡大率</source>
        <translation>Factor de escala</translation>
    </message>
    <message>
        <source>左の図で枠に囲まれた範囲の画像を、上で指定したパラメータで変換したもの</source>
        <translation>La zona enmarcada en la imagen de la izquierda, transformada con los parámetros fijados arriba</translation>
    </message>
    <message>
        <source>The region inside the red outline, turned back onto the upright square.</source>
        <translation>La zona dentro del contorno rojo, devuelta al cuadrado recto.</translation>
    </message>
    <message>
        <source>The picture, with the transformed square outlined in red.</source>
        <translation>La imagen, con el cuadrado transformado contorneado en rojo.</translation>
    </message>
</context>
</TS>
