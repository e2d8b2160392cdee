import { definecases } from './cases.mjs';

definecases('firefox');
