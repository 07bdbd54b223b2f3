-- Reporting tables of the ERP: materials and stock, purchases and sales, receivables and payables,
-- banking, accounts and cost objects. Codes and keys are INTEGER; amounts and quantities are REAL, never
-- NUMERIC, so that a whole amount stays a real and a division of two amounts is never an integer
-- division. Dates are day numbers since 1899-12-30 (DATE columns hold whole days).

create table orbis_fis.conta_contabil (
  conta INTEGER primary key,
  descricao TEXT not null
);

create table orbis_ger.objeto_custo (
  codigo_objeto_custo INTEGER primary key,
  descricao TEXT not null
);

-- Materials, families and groups
create table orbis_mat.familia (
  codigo_familia INTEGER primary key,
  nome TEXT not null
);

create table orbis_mat.grupo (
  codigo_familia INTEGER not null,
  codigo_grupo INTEGER not null,
  nome TEXT not null,
  primary key (codigo_familia, codigo_grupo)
);

create table orbis_mat.material (
  codigo_material INTEGER primary key,
  descricao TEXT not null,
  tipo_material TEXT not null,          -- 'P' product for sale, 'M' raw material, 'C' consumable
  aplicacao_direta INTEGER not null default 0, -- 1: bought for direct use, never stocked for sale
  codigo_familia INTEGER,
  codigo_grupo INTEGER,
  unidade_estoque TEXT not null
);

-- Factor that turns a quantity of an entry unit into the material's stock unit.
create table orbis_mat.conversao_unidade (
  codigo_material INTEGER not null,
  unidade TEXT not null,
  fator REAL not null,
  primary key (codigo_material, unidade)
) without rowid;

create table orbis_mat.almoxarifado (
  codigo_almoxarifado INTEGER primary key,
  codigo_empresa INTEGER not null,
  descricao TEXT not null
);
create index orbis_mat.almoxarifado_empresa on almoxarifado (codigo_empresa);

-- One record per material kept in a warehouse.
create table orbis_mat.estoque (
  codigo_almoxarifado INTEGER not null,
  codigo_material INTEGER not null,
  localizacao TEXT,
  primary key (codigo_almoxarifado, codigo_material)
) without rowid;

create table orbis_mat.movimento_estoque (
  sequencial_movimento INTEGER primary key,
  codigo_empresa INTEGER not null,
  codigo_almoxarifado INTEGER not null,
  codigo_material INTEGER not null,
  data DATE not null,
  tipo_movimento TEXT not null,          -- 'E' entry, 'S' issue
  quantidade REAL not null,
  peso REAL not null,                    -- quantity in the stock unit
  valor_unitario REAL not null           -- cost per stock unit (entries)
);
create index orbis_mat.movimento_estoque_material on movimento_estoque (codigo_almoxarifado, codigo_material, data);

-- Balance at the end of every day on which a material moved in a warehouse. The ERP keeps it with each
-- stock movement, so the balance at any date is the latest row at or before it: one index seek.
create table orbis_mat.saldo_estoque (
  codigo_almoxarifado INTEGER not null,
  codigo_material INTEGER not null,
  data DATE not null,
  codigo_empresa INTEGER not null,
  quantidade REAL not null,
  peso REAL not null,
  primary key (codigo_almoxarifado, codigo_material, data)
) without rowid;

-- Average unit cost (per stock unit) of a material in a company after the entries of a day, kept the
-- same way as the balance.
create table orbis_mat.custo_medio_material (
  codigo_material INTEGER not null,
  codigo_empresa INTEGER not null,
  data DATE not null,
  custo_medio REAL not null,
  primary key (codigo_material, codigo_empresa, data)
) without rowid;

create table orbis_mat.fornecedor (
  codigo_fornecedor INTEGER primary key,
  razao_social TEXT not null
);

create table orbis_mat.categoria_nota_entrada (
  sequencial_categoria_entrada INTEGER primary key,
  descricao TEXT not null
);

create table orbis_mat.nota_entrada (
  sequencial_nota_entrada INTEGER primary key,
  codigo_empresa INTEGER not null,
  codigo_fornecedor INTEGER,
  sequencial_categoria_entrada INTEGER,
  numero_nota INTEGER not null,
  data_entrada DATE not null,
  situacao TEXT not null,                -- 'F' closed, 'A' open, 'C' cancelled
  valor_total REAL not null
);
create index orbis_mat.nota_entrada_empresa_data on nota_entrada (codigo_empresa, data_entrada);
create index orbis_mat.nota_entrada_data on nota_entrada (data_entrada);

create table orbis_mat.item_entrada (
  sequencial_item_entrada INTEGER primary key,
  sequencial_nota_entrada INTEGER not null,
  codigo_material INTEGER not null,
  quantidade REAL not null,
  unidade_entrada TEXT not null,
  valor_mercadoria REAL,
  valor_ipi REAL,
  valor_icms_st REAL,
  valor_frete REAL,
  despesas_acessorias REAL,
  desconto_nota REAL
);
-- The indexes a report walks from a parent row to its children carry the columns it reads, so each child
-- costs one index seek instead of a seek plus a lookup of the table row.
create index orbis_mat.item_entrada_nota on item_entrada (sequencial_nota_entrada, codigo_material, unidade_entrada,
  quantidade, valor_mercadoria, valor_ipi, valor_icms_st, valor_frete, despesas_acessorias, desconto_nota);

create table orbis_mat.nota_saida (
  sequencial_nota_saida INTEGER primary key,
  codigo_empresa INTEGER not null,
  nota_saida INTEGER not null,              -- the invoice number
  codigo_cliente INTEGER,
  codigo_fornecedor INTEGER,
  data_emissao DATE not null,
  situacao TEXT,                         -- 'I' issued, 'C' cancelled, 'D' denied
  valor_total REAL not null,
  id_nota_fiscal INTEGER
);
create index orbis_mat.nota_saida_data on nota_saida (data_emissao);

-- Purchase returns: the outgoing invoice that sends goods back to the supplier.
create table orbis_mat.nota_devolucao (
  id_nota_devolucao INTEGER primary key,
  sequencial_nota_saida INTEGER not null,
  sequencial_nota_entrada INTEGER,
  codigo_fornecedor INTEGER
);
create index orbis_mat.nota_devolucao_saida on nota_devolucao (sequencial_nota_saida);

-- A purchase return settled by reducing an invoice payment.
create table orbis_mat.nota_devolucao_abatimento (
  id_nota_devolucao_abatimento INTEGER primary key,
  id_nota_devolucao INTEGER not null,
  id_pagamento_fatura INTEGER not null,
  valor REAL not null
);
create index orbis_mat.nota_devolucao_abatimento_pagamento on nota_devolucao_abatimento (id_pagamento_fatura);

create table orbis_mat.vencimentos_nota (
  sequencial_vencimento INTEGER primary key,
  sequencial_nota_entrada INTEGER not null,
  sequencial_titulo_pagar INTEGER not null,
  data_vencimento DATE not null,
  valor_pago REAL
);
create index orbis_mat.vencimentos_nota_nota on vencimentos_nota (sequencial_nota_entrada);
create index orbis_mat.vencimentos_nota_titulo on vencimentos_nota (sequencial_titulo_pagar);

-- Sales side
create table orbis_ven.produto (
  codigo_produto INTEGER primary key,
  codigo_material INTEGER not null,
  descricao TEXT not null
);
create index orbis_ven.produto_material on produto (codigo_material);

create table orbis_ven.boletim_ocorrencia_dev (
  id_boletim_ocorrencia INTEGER primary key,
  codigo_cliente INTEGER not null,
  sequencial_nota_entrada INTEGER not null,
  data DATE not null,
  motivo TEXT
);
create index orbis_ven.boletim_ocorrencia_dev_nota on boletim_ocorrencia_dev (sequencial_nota_entrada);

create table orbis_nfe.nota_fiscal (
  id_nota_fiscal INTEGER primary key,
  codigo_empresa INTEGER not null,
  numero INTEGER not null,
  data_emissao DATE not null,
  chave_acesso TEXT
);

create table orbis_nfe.item_nota (
  id_item_nota INTEGER primary key,
  id_nota_fiscal INTEGER not null,
  codigo_material INTEGER,
  quantidade REAL,                       -- in the stock unit (weight)
  quantidade_volumes REAL,
  total_item REAL
);
create index orbis_nfe.item_nota_nota on item_nota (id_nota_fiscal, codigo_material, quantidade, quantidade_volumes,
  total_item);

-- Receivables
create table orbis_fin.cliente (
  codigo_cliente INTEGER primary key,
  razao_social TEXT not null
);

create table orbis_fin.especie_cobranca (
  id_especie_cobranca INTEGER primary key,
  descricao TEXT not null
);

create table orbis_fin.especie_titulo (
  sequencial_especie_titulo INTEGER primary key,
  descricao TEXT not null
);

create table orbis_fin.titulo_receber (
  sequencial_titulo_receber INTEGER primary key,
  codigo_empresa INTEGER not null,
  codigo_cliente INTEGER not null,
  id_especie_cobranca INTEGER,
  sequencial_especie_titulo INTEGER,
  codigo_empenho INTEGER,
  origem TEXT not null,                  -- 'F' invoice, 'O' other, 'D' sundry revenue, 'T' transfer
  numero_titulo TEXT not null,
  data_emissao DATE not null,
  data_vencimento DATE not null,
  valor REAL not null
);
create index orbis_fin.titulo_receber_empresa_emissao on titulo_receber (codigo_empresa, data_emissao);
-- Titles of one company, origin and period: sales ('F') and sundry revenue ('D') read only their own.
create index orbis_fin.titulo_receber_empresa_origem_emissao on titulo_receber (codigo_empresa, origem, data_emissao);

create table orbis_fin.relacionamento_titulo_receber (
  id_relacionamento INTEGER primary key,
  sequencial_titulo_receber INTEGER not null,
  sequencial_nota_saida INTEGER not null
);
create index orbis_fin.relacionamento_titulo_receber_titulo on relacionamento_titulo_receber (sequencial_titulo_receber,
  sequencial_nota_saida);

create table orbis_fin.tipo_baixa (
  codigo_tipo_baixa INTEGER primary key,
  descricao TEXT not null,
  tipo TEXT not null                     -- 'V' ordinary settlement; others cancel or convert
);

create table orbis_fin.recebimento_titulo (
  id_recebimento_titulo INTEGER primary key,
  sequencial_titulo_receber INTEGER not null,
  sequencial_movimento_bancario INTEGER not null,
  codigo_tipo_baixa INTEGER not null,
  data DATE not null,
  valor_liquido REAL not null,
  desconto1 REAL,
  desconto2 REAL,
  acrescimo1 REAL,
  acrescimo2 REAL
);
-- Covering: the period's receipts are read from the index alone (the key is the rowid).
create index orbis_fin.recebimento_titulo_data on recebimento_titulo
  (data, sequencial_titulo_receber, sequencial_movimento_bancario, codigo_tipo_baixa,
   desconto1, desconto2, acrescimo1, acrescimo2);
create index orbis_fin.recebimento_titulo_titulo on recebimento_titulo (sequencial_titulo_receber);

create table orbis_fin.recebimento_fatura (
  id_recebimento_fatura INTEGER primary key,
  sequencial_titulo_receber INTEGER not null,
  codigo_tipo_baixa INTEGER not null,
  data DATE not null,
  valor_bruto REAL not null
);
create index orbis_fin.recebimento_fatura_data on recebimento_fatura (data);

create table orbis_fin.instrucao_cobranca (
  codigo_instrucao INTEGER primary key,
  descricao TEXT not null,
  campo_modificacao TEXT,
  tipo_modificacao TEXT
);

create table orbis_fin.instrucao_titulo (
  id_instrucao_titulo INTEGER primary key,
  sequencial_titulo_receber INTEGER not null,
  codigo_instrucao INTEGER not null,
  data DATE not null,
  complemento TEXT
);
create index orbis_fin.instrucao_titulo_data on instrucao_titulo (data);

-- Banking
create table orbis_fin.conta_corrente (
  sequencial_conta_corrente INTEGER primary key,
  codigo_empresa INTEGER not null,
  descricao TEXT not null
);

create table orbis_fin.especie_movimento (
  codigo_especie INTEGER primary key,
  descricao TEXT not null,
  tipo TEXT not null                     -- 'C' credit, 'D' debit, 'T' transfer
);

create table orbis_fin.historico_bancario (
  codigo_historico_bancario INTEGER primary key,
  descricao TEXT not null,
  codigo_empenho INTEGER,
  transferencia INTEGER not null default 0
);

create table orbis_fin.movimento_bancario (
  sequencial_movimento_bancario INTEGER primary key,
  sequencial_conta_corrente INTEGER not null,
  codigo_especie INTEGER not null,
  codigo_historico INTEGER not null,
  data DATE not null,
  valor REAL not null,
  codigo_empenho INTEGER,
  codigo_objeto_custo INTEGER,
  origem TEXT,                           -- 'P' payment, 'R' receipt, 'M' manual, 'C' credit
  documento TEXT
);
create index orbis_fin.movimento_bancario_data on movimento_bancario (data);

create table orbis_fin.credito_indefinido (
  id_credito_indefinido INTEGER primary key,
  sequencial_movimento_bancario INTEGER not null,
  tipo TEXT not null,                    -- 'A' customer advance, 'I' unidentified, 'O' other
  data DATE not null,
  valor REAL not null
);
create index orbis_fin.credito_indefinido_movimento on credito_indefinido (sequencial_movimento_bancario);

create table orbis_fin.credito_identificado (
  id_credito_identificado INTEGER primary key,
  id_credito_indefinido INTEGER not null,
  id_recebimento_titulo INTEGER not null,
  valor REAL not null
);
create index orbis_fin.credito_identificado_recebimento on credito_identificado (id_recebimento_titulo);

-- Payables
create table orbis_fin.titulo_pagar (
  sequencial_titulo_pagar INTEGER primary key,
  codigo_empresa INTEGER not null,
  codigo_fornecedor INTEGER not null,
  sequencial_nota_entrada INTEGER,
  origem TEXT not null,                  -- 'N' invoice, 'M' manual, 'A' supplier advance
  numero_titulo TEXT not null,
  data_emissao DATE not null,
  data_vencimento DATE not null,
  valor REAL not null
);
create index orbis_fin.titulo_pagar_nota on titulo_pagar (sequencial_nota_entrada, valor);
create index orbis_fin.titulo_pagar_empresa on titulo_pagar (codigo_empresa);

create table orbis_fin.custo_titulo_pagar (
  id_custo_titulo_pagar INTEGER primary key,
  sequencial_titulo_pagar INTEGER not null,
  codigo_empenho INTEGER not null,
  codigo_objeto_custo INTEGER,
  valor REAL not null
);
create index orbis_fin.custo_titulo_pagar_titulo on custo_titulo_pagar (sequencial_titulo_pagar, codigo_empenho, valor,
  codigo_objeto_custo);

create table orbis_fin.pagamento_titulo (
  id_pagamento_titulo INTEGER primary key,
  sequencial_titulo_pagar INTEGER not null,
  sequencial_movimento_bancario INTEGER not null,
  codigo_tipo_baixa INTEGER not null,
  data DATE not null,
  valor_liquido REAL not null,
  desconto1 REAL,
  desconto2 REAL,
  acrescimo1 REAL,
  acrescimo2 REAL
);
-- Covering: the period's payments are read from the index alone (the key is the rowid).
create index orbis_fin.pagamento_titulo_data on pagamento_titulo
  (data, sequencial_titulo_pagar, sequencial_movimento_bancario, codigo_tipo_baixa,
   desconto1, desconto2, acrescimo1, acrescimo2);
create index orbis_fin.pagamento_titulo_movimento on pagamento_titulo (sequencial_movimento_bancario);

create table orbis_fin.pagamento_fatura (
  id_pagamento_fatura INTEGER primary key,
  sequencial_titulo_pagar INTEGER not null,
  codigo_tipo_baixa INTEGER not null,
  data DATE not null,
  valor_bruto REAL not null
);
create index orbis_fin.pagamento_fatura_data on pagamento_fatura (data);

create table orbis_fin.ocorrencia_pagar (
  id_ocorrencia_pagar INTEGER primary key,
  descricao TEXT not null,
  atualiza_titulo INTEGER not null default 0,
  campo_modificacao TEXT,
  tipo_modificacao TEXT
);

create table orbis_fin.historico_ocorrencia (
  id_historico_ocorrencia INTEGER primary key,
  sequencial_titulo_pagar INTEGER not null,
  id_ocorrencia_pagar INTEGER not null,
  data DATE not null,
  complemento TEXT
);
create index orbis_fin.historico_ocorrencia_data on historico_ocorrencia (data);

create table orbis_fin.adiantamento_fornecedor (
  id_adiantamento_fornecedor INTEGER primary key,
  sequencial_titulo_pagar INTEGER not null,
  codigo_fornecedor INTEGER not null,
  data DATE not null,
  valor REAL not null
);
create index orbis_fin.adiantamento_fornecedor_titulo on adiantamento_fornecedor (sequencial_titulo_pagar);
