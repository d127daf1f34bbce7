// The peer page of the start-up benchmark: the splash's eight pictures, where the splash puts
// them, drawn with PixiJS on a 3:4 WebGL canvas that fills the viewport as the game's does.
import { Application, Assets, Sprite } from 'pixi.js';

// picture, centre in design points (768 x 1024, origin bottom left), scale
const PICTURES = [
  ['Loadingbg.png', 384, 512, 1],
  ['Quillop.png', 230, 603, 1],
  ['Fun.png', 530, 603, 1],
  ['Games.png', 371, 470, 1],
  ['progress_bar_down.png', 384, 346, 1],
  ['progress_bar_up.png', 384, 346, 1],
  ['loadingPlay.png', 367, 118, 1],
  ['loadingMoreGames.png', 642, 119, 1.2],
];

(async () => {
  const h = Math.min(innerHeight, innerWidth / 0.75), w = h * 0.75;
  const app = new Application();
  await app.init({ width: w, height: h, resolution: Math.min(devicePixelRatio || 1, 3),
    autoDensity: true, preference: 'webgl', background: '#000000', antialias: false });
  const c = app.canvas;
  c.style.position = 'absolute';
  c.style.left = `${(innerWidth - w) / 2}px`;
  c.style.top = `${(innerHeight - h) / 2}px`;
  document.body.appendChild(c);
  const textures = await Assets.load(PICTURES.map((p) => p[0]));
  const k = w / 768;
  for (const [name, x, y, scale] of PICTURES) {
    const s = new Sprite(textures[name]);
    s.anchor.set(0.5);
    s.position.set(x * k, (1024 - y) * k);
    s.scale.set(scale * k);
    app.stage.addChild(s);
  }
})();
