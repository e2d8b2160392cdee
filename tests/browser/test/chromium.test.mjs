import { definecases } from './cases.mjs';

definecases('chromium');
